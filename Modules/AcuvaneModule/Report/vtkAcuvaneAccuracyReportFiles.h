/// vtkAcuvaneAccuracyReportFiles writes an accuracy report's two files into the folder it read:
/// the CSV of its rows and the PNG of its figure, each replacing its old file whole or not at
/// all. WriteReport is the whole job of `acuvane-report DIR` and the Help menu's "Accuracy
/// report...".
#ifndef vtkAcuvaneAccuracyReportFiles_h
#define vtkAcuvaneAccuracyReportFiles_h

#include <string>

class vtkAcuvaneAccuracyReport;

class vtkAcuvaneAccuracyReportFiles
{
public:
  /// The files the report writes into the folder it reads.
  static constexpr const char* CSVFileName = "accuracy-report.csv";
  static constexpr const char* FigureFileName = "accuracy-report.png";

  /// Writes CSVFileName and FigureFileName of `report` into `folder`. False with `error` set
  /// when one cannot be drawn or written.
  static bool WriteFiles(
    vtkAcuvaneAccuracyReport* report, const std::string& folder, std::string& error);

  /// Reads `folder` and writes the two files into it. True with the summary and where the files
  /// went in `text`; false, writing nothing, when the folder cannot be read or no experiment in
  /// it reads, with `text` saying why (and listing the files that did not read).
  static bool WriteReport(const std::string& folder, std::string& text);
};

#endif
