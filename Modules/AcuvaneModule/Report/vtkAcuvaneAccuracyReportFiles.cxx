/*
 * Turns a folder of experiments into a picture and two CSV files, and converts a Grouping from and
 * to command words. WriteReport sets up the summary from the Grouping, has the report read the
 * folder, links the two and passes them to WriteFiles, which draws first and saves afterwards.
 * Each step that fails ends the job with a false result and a message, so the order of the steps
 * decides which problem the operator hears about first.
 */
#include "vtkAcuvaneAccuracyReportFiles.h"

#include "vtkAcuvaneAccuracyFigure.h"
#include "vtkAcuvaneAccuracyReport.h"
#include "vtkAcuvaneStudySummary.h"
#include "vtkAtomicFileWriter.h"
#include "vtkSCNXPictureFile.h"

#include <vtkImageData.h>
#include <vtkNew.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <ostream>
#include <sstream>

namespace
{
// A tolerance as the operator typed it: a finite number of at least 0 and nothing after it.
bool ReadTolerance(const std::string& text, double& tolerance)
{
  // The second read skips blanks, so "2.7 " passes while "2.7mm" stops at the m. The classic
  // locale keeps the point as the decimal sign whatever locale the program runs in.
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double value;
  char rest;
  if (!(in >> value) || in >> rest || !std::isfinite(value) || value < 0.0)
  {
    return false;
  }
  tolerance = value;
  return true;
}
}

// Takes the words in pairs, an option and its value, and fills a local Grouping, so that
// `grouping` keeps its old content when a word is refused. A lone "--tolerance" ends as
// "--tolerance needs a value".
bool vtkAcuvaneAccuracyReportFiles::ParseOptions(
  const std::vector<std::string>& words, Grouping& grouping, std::string& error)
{
  Grouping parsed;
  bool seen[3] = { false, false, false };
  const char* const names[3] = { "--group-by", "--tolerance", "--pair-by" };
  for (size_t i = 0; i < words.size(); i += 2)
  {
    int option = -1;
    for (int k = 0; k < 3; ++k)
    {
      // The index in `names` is the option's identity in the branches below, so the order of the
      // names must stay in step with them; -1 means no name matched.
      option = words[i] == names[k] ? k : option;
    }
    if (option < 0)
    {
      error = "unknown option \"" + words[i] + "\"";
      return false;
    }
    if (seen[option])
    {
      error = words[i] + " is given twice";
      return false;
    }
    seen[option] = true;
    if (i + 1 >= words.size() || words[i + 1].empty())
    {
      error = words[i] + " needs a value";
      return false;
    }
    const std::string& value = words[i + 1];
    if (option == 0)
    {
      parsed.GroupBy = value;
    }
    else if (option == 1 && !ReadTolerance(value, parsed.Tolerance))
    {
      error = "the tolerance \"" + value + "\" is no length in millimetres";
      return false;
    }
    else if (option == 2)
    {
      parsed.PairBy = value;
    }
  }
  grouping = parsed;
  return true;
}

std::string vtkAcuvaneAccuracyReportFiles::FormatOptions(const Grouping& grouping)
{
  std::ostringstream text;
  text.imbue(std::locale::classic());
  if (!grouping.GroupBy.empty())
  {
    text << " --group-by " << grouping.GroupBy;
  }
  if (std::isfinite(grouping.Tolerance))
  {
    text << " --tolerance " << grouping.Tolerance;
  }
  if (!grouping.PairBy.empty())
  {
    text << " --pair-by " << grouping.PairBy;
  }
  const std::string options = text.str();
  // Each part starts with a blank, so the first character is cut. Without any part the text is
  // empty, and substr(1) would throw on it.
  return options.empty() ? options : options.substr(1);
}

bool vtkAcuvaneAccuracyReportFiles::WriteFiles(vtkAcuvaneAccuracyReport* report,
  vtkAcuvaneStudySummary* summary, const std::string& folder, std::string& error,
  vtkImageData* picture)
{
  namespace fs = std::filesystem;
  const std::string csv = (fs::path(folder) / CSVFileName).string();
  const std::string summaryCSV = (fs::path(folder) / vtkAcuvaneStudySummary::CSVFileName).string();
  const std::string png = (fs::path(folder) / FigureFileName).string();
  // Drawn first: the figure fails more likely than a save, and then nothing is written.
  vtkNew<vtkAcuvaneAccuracyFigure> figure;
  figure->SetReport(report);
  figure->SetSummary(summary);
  vtkNew<vtkImageData> drawn;
  // The caller's image is drawn into directly, so it holds the figure even when a save below
  // fails.
  vtkImageData* image = picture ? picture : drawn.GetPointer();
  std::string reason;
  if (!figure->Draw(image, reason))
  {
    error = "Cannot draw the report's figure: " + reason;
    return false;
  }
  const auto writeCSV = [report](std::ostream& out) {
    report->WriteCSV(out);
    return true;
  };
  const auto writeSummary = [summary](std::ostream& out) {
    summary->WriteCSV(out);
    return true;
  };
  // The larger file first: when the disk fills, more likely all stay as they were.
  if (!vtkSCNXPictureFile::WritePNG(image, png.c_str(), reason) ||
    !vtkAtomicFileWriter::Save(csv, writeCSV, reason) ||
    !vtkAtomicFileWriter::Save(summaryCSV, writeSummary, reason))
  {
    // The first save that fails ends the chain: `reason` is about that file, and those after it
    // are not tried.
    error = "Cannot write the report: " + reason;
    return false;
  }
  return true;
}

bool vtkAcuvaneAccuracyReportFiles::WriteReport(const std::string& folder,
  const Grouping& grouping, std::string& text, vtkImageData* picture)
{
  vtkNew<vtkAcuvaneAccuracyReport> report;
  vtkNew<vtkAcuvaneStudySummary> summary;
  std::string error;
  // Field names are checked before the folder is read, so a wrong one is reported without that
  // work. An empty name skips its setter and leaves the summary's default.
  if ((!grouping.GroupBy.empty() && !summary->SetGroupBy(grouping.GroupBy, error)) ||
    (!grouping.PairBy.empty() && !summary->SetPairBy(grouping.PairBy, error)))
  {
    text = "Cannot group the report: " + error + "\n";
    return false;
  }
  summary->SetTolerance(grouping.Tolerance);
  if (!report->ReadFolder(folder))
  {
    text = report->GetErrorText() + "\n";
    return false;
  }
  if (report->GetExperiments().empty())
  {
    // Tells a folder without experiment files from one whose files were all refused; the second
    // also lists them.
    text = report->GetUnreadFiles().empty()
      ? "No experiment file (*.xml) in " + folder + ": nothing to report\n"
      : "No experiment file in " + folder + " reads: nothing to report\n" +
        report->GetUnreadText();
    return false;
  }
  summary->SetReport(report);
  if (!WriteFiles(report, summary, folder, error, picture))
  {
    text = error + "\n";
    return false;
  }
  namespace fs = std::filesystem;
  text = report->GetSummaryText() + summary->GetText() + "Wrote " +
    (fs::path(folder) / CSVFileName).string() + ", " +
    (fs::path(folder) / vtkAcuvaneStudySummary::CSVFileName).string() + " and " +
    (fs::path(folder) / FigureFileName).string() + "\n";
  return true;
}
