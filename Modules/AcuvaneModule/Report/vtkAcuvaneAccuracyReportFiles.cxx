#include "vtkAcuvaneAccuracyReportFiles.h"

#include "vtkAcuvaneAccuracyFigure.h"
#include "vtkAcuvaneAccuracyReport.h"
#include "vtkAtomicFileWriter.h"
#include "vtkSCNXPictureFile.h"

#include <vtkImageData.h>
#include <vtkNew.h>

#include <filesystem>
#include <ostream>

bool vtkAcuvaneAccuracyReportFiles::WriteFiles(
  vtkAcuvaneAccuracyReport* report, const std::string& folder, std::string& error)
{
  namespace fs = std::filesystem;
  const std::string csv = (fs::path(folder) / CSVFileName).string();
  const std::string png = (fs::path(folder) / FigureFileName).string();
  // Drawn first: the figure fails more likely than a save, and then nothing is written.
  vtkNew<vtkAcuvaneAccuracyFigure> figure;
  figure->SetReport(report);
  vtkNew<vtkImageData> picture;
  std::string reason;
  if (!figure->Draw(picture, reason))
  {
    error = "Cannot draw the report's figure: " + reason;
    return false;
  }
  const auto writeCSV = [report](std::ostream& out) {
    report->WriteCSV(out);
    return true;
  };
  // The larger file first: when the disk fills, more likely both stay as they were.
  if (!vtkSCNXPictureFile::WritePNG(picture, png.c_str(), reason) ||
    !vtkAtomicFileWriter::Save(csv, writeCSV, reason))
  {
    error = "Cannot write the report: " + reason;
    return false;
  }
  return true;
}

bool vtkAcuvaneAccuracyReportFiles::WriteReport(const std::string& folder, std::string& text)
{
  vtkNew<vtkAcuvaneAccuracyReport> report;
  if (!report->ReadFolder(folder))
  {
    text = report->GetErrorText() + "\n";
    return false;
  }
  if (report->GetExperiments().empty())
  {
    text = report->GetUnreadFiles().empty()
      ? "No experiment file (*.xml) in " + folder + ": nothing to report\n"
      : "No experiment file in " + folder + " reads: nothing to report\n" +
        report->GetUnreadText();
    return false;
  }
  std::string error;
  if (!WriteFiles(report, folder, error))
  {
    text = error + "\n";
    return false;
  }
  namespace fs = std::filesystem;
  text = report->GetSummaryText() + "Wrote " + (fs::path(folder) / CSVFileName).string() +
    " and " + (fs::path(folder) / FigureFileName).string() + "\n";
  return true;
}
