/// vtkAcuvaneAccuracyReportFiles writes an accuracy report's three files into the folder it
/// read: the CSV of its rows, the CSV of its grouped summary (vtkAcuvaneStudySummary) and the
/// PNG of its figure, each replacing its old file whole or not at all. WriteReport is the whole
/// job of `acuvane-report DIR [--group-by FIELD[,FIELD]] [--tolerance MM] [--pair-by FIELD]` and
/// of the Help menu's "Accuracy report...".
#ifndef vtkAcuvaneAccuracyReportFiles_h
#define vtkAcuvaneAccuracyReportFiles_h

#include <limits>
#include <string>
#include <vector>

class vtkAcuvaneAccuracyReport;
class vtkAcuvaneStudySummary;
class vtkImageData;

class vtkAcuvaneAccuracyReportFiles
{
public:
  /// The files the report writes into the folder it reads.
  static constexpr const char* CSVFileName = "accuracy-report.csv";
  static constexpr const char* FigureFileName = "accuracy-report.png";

  /// How the experiments are grouped, as the command's options give it; empty texts and a NaN
  /// tolerance leave it out.
  struct Grouping
  {
    std::string GroupBy;
    double Tolerance = std::numeric_limits<double>::quiet_NaN();
    std::string PairBy;
  };
  /// Reads the options `--group-by FIELDS`, `--tolerance MM` (a number >= 0) and `--pair-by
  /// FIELD`, each at most once, in any order. False with `error` saying which word is wrong.
  static bool ParseOptions(
    const std::vector<std::string>& words, Grouping& grouping, std::string& error);
  /// `--group-by Condition --tolerance 2.7`: the options that give `grouping`, for showing.
  static std::string FormatOptions(const Grouping& grouping);

  /// Writes the three files of `report`, summarized by `summary`, into `folder`. False with
  /// `error` set when one cannot be drawn or written. `picture`, when given, gets the figure.
  static bool WriteFiles(vtkAcuvaneAccuracyReport* report, vtkAcuvaneStudySummary* summary,
    const std::string& folder, std::string& error, vtkImageData* picture = nullptr);

  /// Reads `folder` and writes the three files into it. True with the summary and where the
  /// files went in `text` (its last line); false, writing nothing, when the grouping names no
  /// study field, the folder cannot be read or no experiment in it reads, with `text` saying
  /// why (and listing the files that did not read). `picture`, when given, gets the figure.
  static bool WriteReport(const std::string& folder, const Grouping& grouping, std::string& text,
    vtkImageData* picture = nullptr);
  static bool WriteReport(const std::string& folder, std::string& text)
  {
    return WriteReport(folder, Grouping(), text);
  }
};

#endif
