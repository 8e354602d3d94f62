#include "AcuvaneFileChecks.h"
#include "AcuvanePicture.h"
#include "AcuvaneTestSupport.h"
#include "vtkAcuvaneAccuracyFigure.h"
#include "vtkAcuvaneAccuracyReport.h"
#include "vtkAcuvaneAccuracyReportFiles.h"
#include "vtkBuildVersion.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkImageData.h>
#include <vtkNew.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <map>
#include <utility>
#include <string>
#include <vector>

namespace
{
using Report = vtkAcuvaneAccuracyReport;

// Degrees per radian as the node computes angles (pi in single precision).
const double DegreesPerRadian = 57.29577791868205;

struct Sample
{
  double PlanEntry[3];
  double PlanTarget[3];
  double ValidateEntry[3];
  double ValidateTarget[3];
  double Times[4];
};

// Entry 3, 4, 0 to target at the origin; the actual entry 1 mm above, the tip 2 mm above.
const Sample Validated = { { 3, 4, 0 }, { 0, 0, 0 }, { 3, 4, 1 }, { 0, 0, 2 }, { 10, 20, 30, 40 } };
// Entry error 3, target error 4, along the y axis.
const Sample Wider = { { 0, 10, 0 }, { 0, 0, 0 }, { 3, 10, 0 }, { 0, 4, 0 }, { 1, 2, 3, 4 } };
// Saved before the plan: the plan points are still at the origin.
const Sample Unplanned = { { 0, 0, 0 }, { 0, 0, 0 }, { 0, 8, 0 }, { 0, 0, 0 }, { 5, 0, 0, 0 } };
// Saved before the validation.
const Sample Unvalidated = { { 0, 6, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, { 7, 8, 0, 0 } };

std::string WriteExperiment(const std::string& path, const Sample& sample)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  node->SetPlanEntryPoint(const_cast<double*>(sample.PlanEntry));
  node->SetPlanTargetPoint(const_cast<double*>(sample.PlanTarget));
  node->SetValidateEntryPoint(const_cast<double*>(sample.ValidateEntry));
  node->SetValidateTargetPoint(const_cast<double*>(sample.ValidateTarget));
  node->SetTimeOnCalibrateStep(sample.Times[0]);
  node->SetTimeOnPlanStep(sample.Times[1]);
  node->SetTimeOnInsertStep(sample.Times[2]);
  node->SetTimeOnValidateStep(sample.Times[3]);
  std::ofstream file(path);
  node->SaveExperiment(file);
  return path;
}

std::string WriteCalibration(const std::string& path)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  std::ofstream file(path);
  node->SaveClibration(file);
  return path;
}

// The experiments by file name.
std::map<std::string, Report::Experiment> ByName(Report* report)
{
  std::map<std::string, Report::Experiment> rows;
  for (const auto& experiment : report->GetExperiments())
  {
    rows[experiment.FileName] = experiment;
  }
  return rows;
}

std::vector<std::string> Lines(const std::string& text)
{
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  for (std::string::size_type end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1)
  {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}
}

TEST(AcuvaneAccuracyReport, ReadsEveryExperimentOfTheFolderAndListsWhatDoesNotRead)
{
  AcuvaneTempDir dir("report");
  const std::string d = dir.Path;
  WriteExperiment(d + "/b.xml", Wider);
  WriteExperiment(d + "/a.xml", Validated);
  WriteExperiment(d + "/C.XML", Unvalidated);
  WriteCalibration(d + "/calibration.xml");
  const std::string whole = AcuvaneReadFile(WriteExperiment(d + "/damaged.xml", Validated));
  AcuvaneWriteFile(d + "/damaged.xml", whole.substr(0, whole.find(" PlanTargetPoint")));
  // Not experiment files by their names: another kind, a hidden one (a save in progress).
  WriteExperiment(d + "/notes.txt", Validated);
  WriteExperiment(d + "/.a.xml.tmp.xml", Validated);
  // A folder named like an experiment is listed; what is in a subfolder is not read.
  ASSERT_EQ(mkdir((d + "/sub.xml").c_str(), 0755), 0);
  WriteExperiment(d + "/sub.xml/inner.xml", Validated);

  vtkNew<Report> report;
  ASSERT_TRUE(report->ReadFolder(d)) << report->GetErrorText();
  std::vector<std::string> names;
  for (const auto& experiment : report->GetExperiments())
  {
    names.push_back(experiment.FileName);
  }
  EXPECT_EQ(names, (std::vector<std::string>{ "C.XML", "a.xml", "b.xml" })) << "byte order";
  const struct
  {
    const char* Name;
    const char* Reason;
  } unread[] = { { "calibration.xml", "it has no PlanEntryPoint entry" },
    { "damaged.xml", "it has no PlanTargetPoint entry" },
    { "sub.xml", "Is a directory" } };
  ASSERT_EQ(report->GetUnreadFiles().size(), std::size(unread));
  for (size_t i = 0; i < std::size(unread); ++i)
  {
    EXPECT_EQ(report->GetUnreadFiles()[i].FileName, unread[i].Name);
    EXPECT_EQ(report->GetUnreadFiles()[i].Reason, unread[i].Reason) << unread[i].Name;
  }

  // Every measure of the validated experiment, from its known points.
  const Report::Experiment a = ByName(report)["a.xml"];
  const double angle = 90.0 - DegreesPerRadian * std::atan(3.0 / 4.0);
  const double expected[Report::NumberOfMeasures] = { 1, 2, angle, angle, 5, std::sqrt(26.0),
    10, 20, 30, 40 };
  for (int m = 0; m < Report::NumberOfMeasures; ++m)
  {
    EXPECT_NEAR(a.Values[m], expected[m], 1e-9) << Report::GetColumnName(m);
  }
  // Before the validation there is no actual path, so neither it nor the errors have values.
  const Report::Experiment c = ByName(report)["C.XML"];
  for (int m : { Report::EntryError, Report::TargetError, Report::AchievedAngle,
         Report::AchievedDepth })
  {
    EXPECT_FALSE(Report::HasValue(c, m)) << Report::GetColumnName(m);
  }
  EXPECT_DOUBLE_EQ(c.Values[Report::PlannedDepth], 6);
  EXPECT_DOUBLE_EQ(c.Values[Report::PlannedAngle], 90);

  // Reading again starts afresh.
  ASSERT_TRUE(report->ReadFolder(d + "/sub.xml"));
  EXPECT_EQ(report->GetExperiments().size(), 1u);
  EXPECT_TRUE(report->GetUnreadFiles().empty());
}

TEST(AcuvaneAccuracyReport, SummaryGivesCountMeanDeviationAndMaximum)
{
  AcuvaneTempDir dir("report");
  WriteExperiment(dir.Path + "/1.xml", Validated);
  WriteExperiment(dir.Path + "/2.xml", Wider);
  WriteExperiment(dir.Path + "/3.xml", Unplanned);
  WriteCalibration(dir.Path + "/calibration.xml");
  vtkNew<Report> report;
  ASSERT_TRUE(report->ReadFolder(dir.Path));

  const struct
  {
    int Measure;
    int Count;
    double Mean, Deviation, Maximum;
  } cases[] = {
    { Report::EntryError, 2, 2.0, std::sqrt(2.0), 3.0 },     // 1 and 3
    { Report::TargetError, 2, 3.0, std::sqrt(2.0), 4.0 },    // 2 and 4
    { Report::AchievedDepth, 3, (std::sqrt(26.0) + std::sqrt(45.0) + 8) / 3, 0, 8 },
    { Report::CalibrateTime, 3, 16.0 / 3, 0, 10 },
  };
  for (const auto& c : cases)
  {
    const Report::Summary summary = report->Summarize(c.Measure);
    EXPECT_EQ(summary.Count, c.Count) << Report::GetColumnName(c.Measure);
    EXPECT_NEAR(summary.Mean, c.Mean, 1e-9) << Report::GetColumnName(c.Measure);
    EXPECT_NEAR(summary.Maximum, c.Maximum, 1e-9) << Report::GetColumnName(c.Measure);
    if (c.Deviation > 0)
    {
      EXPECT_NEAR(summary.StandardDeviation, c.Deviation, 1e-9);
    }
  }

  const std::vector<std::string> lines = Lines(report->GetSummaryText());
  const std::vector<std::string> expected = {
    "Accuracy report of 3 experiments in " + dir.Path,
    "  made by Acuvane " + vtkBuildVersion::GetDescription(),
    "  Entry error (mm): n 2, mean 2.00 +- 1.41, maximum 3.00",
    "  Target error (mm): n 2, mean 3.00 +- 1.41, maximum 4.00",
    "  Planned angle (deg): n 2, mean 71.57 +- 26.07, maximum 90.00",
    "  Achieved angle (deg): n 3, mean 68.86 +- 19.02, maximum 90.00",
    "  Planned depth (mm): n 2, mean 7.50 +- 3.54, maximum 10.00",
    "  Achieved depth (mm): n 3, mean 6.60 +- 1.45, maximum 8.00",
    "  Calibrate time (s): n 3, mean 5.33 +- 4.51, maximum 10.00",
    "  Plan time (s): n 3, mean 7.33 +- 11.02, maximum 20.00",
    "  Insert time (s): n 3, mean 11.00 +- 16.52, maximum 30.00",
    "  Validate time (s): n 3, mean 14.67 +- 22.03, maximum 40.00",
    "Without a plan (no errors): 3.xml",
    "Could not read 1 file:",
    "  calibration.xml: it has no PlanEntryPoint entry",
  };
  EXPECT_EQ(lines, expected);

  // One value has no deviation; no value, no mean.
  AcuvaneTempDir one("report");
  WriteExperiment(one.Path + "/only.xml", Unvalidated);
  ASSERT_TRUE(report->ReadFolder(one.Path));
  const std::string text = report->GetSummaryText();
  EXPECT_NE(text.find("  Planned depth (mm): n 1, mean 6.00 +- n/a, maximum 6.00\n"),
    std::string::npos) << text;
  EXPECT_NE(text.find("  Entry error (mm): n 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Without a validation (no errors): only.xml\n"), std::string::npos);
}

TEST(AcuvaneAccuracyReport, CSVQuotesEveryNameAndLeavesMissingValuesEmpty)
{
  AcuvaneTempDir dir("report");
  WriteExperiment(dir.Path + "/a.xml", Validated);
  WriteExperiment(dir.Path + "/b \"quoted\", name.xml", Unvalidated);
  WriteExperiment(dir.Path + "/=HYPERLINK(1).xml", Wider);
  WriteExperiment(dir.Path + "/two\nlines.xml", Unplanned);
  // Versions as files hold them: none (written before versions were recorded), and a text of
  // the file's own that a spreadsheet would take for a formula.
  const std::string versionLine = " AcuvaneVersion=\"" + vtkBuildVersion::GetDescription() + "\"";
  for (const auto& file : { std::make_pair("/b \"quoted\", name.xml", ""),
         std::make_pair("/two\nlines.xml", " AcuvaneVersion=\"=1+1 \"\"x\"") })
  {
    std::string text = AcuvaneReadFile(dir.Path + file.first);
    const std::string::size_type at = text.find(versionLine);
    ASSERT_NE(at, std::string::npos) << text;
    AcuvaneWriteFile(dir.Path + file.first, text.replace(at, versionLine.size(), file.second));
  }
  const std::string written = ",\"" + vtkBuildVersion::GetDescription() + "\"\n";
  vtkNew<Report> report;
  ASSERT_TRUE(report->ReadFolder(dir.Path));
  std::ostringstream csv;
  report->WriteCSV(csv);
  // Columns: file, entry and target error (mm), planned and achieved angle (degrees), planned
  // and achieved depth (mm), the calibrate, plan, insert and validate times (seconds), the
  // version that wrote the file; numbers with six significant digits, an empty field where
  // there is no value.
  const std::string expected =
    "file,entry_error_mm,target_error_mm,planned_angle_deg,achieved_angle_deg,"
    "planned_depth_mm,achieved_depth_mm,calibrate_time_s,plan_time_s,insert_time_s,"
    "validate_time_s,written_by\n"
    // A formula-like name is kept text by a leading apostrophe.
    "\"'=HYPERLINK(1).xml\",3,4,90,63.4349,10,6.7082,1,2,3,4" + written +
    "\"a.xml\",1,2,53.1301,53.1301,5,5.09902,10,20,30,40" + written +
    // Quotes doubled, the comma inside the quoted field; no version, an empty text.
    "\"b \"\"quoted\"\", name.xml\",,,90,,6,,7,8,0,0,\"\"\n"
    // The line feed stays inside the quoted field: still one record. The version is quoted and
    // kept from being a formula as names are.
    "\"two\nlines.xml\",,,,90,,8,5,0,0,0,\"'=1+1 \"\"\"\"x\"\n";
  EXPECT_EQ(csv.str(), expected);
}

// Every lead character a spreadsheet takes for the start of a formula gets the apostrophe, in a
// name and in a file's version text; a character next to them in the code table does not.
TEST(AcuvaneAccuracyReport, CSVKeepsEveryFormulaLeadAsText)
{
  const struct
  {
    char Lead;
    bool Guarded;
  } cases[] = { { '=', true }, { '+', true }, { '-', true }, { '@', true }, { '\t', true },
    { '\r', true }, { '<', false }, { '*', false }, { '?', false }, { ' ', false } };
  const std::string versionLine = " AcuvaneVersion=\"" + vtkBuildVersion::GetDescription() + "\"";
  for (const auto& c : cases)
  {
    SCOPED_TRACE("lead character " + std::to_string(static_cast<int>(c.Lead)));
    AcuvaneTempDir dir("report");
    const std::string name = std::string(1, c.Lead) + "1+1.xml";
    std::string text = AcuvaneReadFile(WriteExperiment(dir.Path + "/" + name, Validated));
    const std::string::size_type at = text.find(versionLine);
    ASSERT_NE(at, std::string::npos) << text;
    AcuvaneWriteFile(dir.Path + "/" + name,
      text.replace(at, versionLine.size(), " AcuvaneVersion=\"" + name + "\""));
    vtkNew<Report> report;
    ASSERT_TRUE(report->ReadFolder(dir.Path));
    std::ostringstream csv;
    report->WriteCSV(csv);
    const std::string field = std::string("\"") + (c.Guarded ? "'" : "") + name + "\"";
    const std::string::size_type record = csv.str().find('\n') + 1;
    EXPECT_EQ(csv.str().substr(record, field.size()), field) << csv.str();
    EXPECT_EQ(csv.str().substr(csv.str().size() - field.size() - 2), "," + field + "\n")
      << csv.str();
  }
}

TEST(AcuvaneAccuracyReport, WriteReportWritesBothFilesOrSaysWhyNot)
{
  AcuvaneTempDir dir("report");
  const std::string good = dir.Path + "/a folder with spaces";
  ASSERT_EQ(mkdir(good.c_str(), 0755), 0);
  WriteExperiment(good + "/experiment.xml", Validated);
  AcuvaneWriteFile(good + "/broken.xml", " PlanEntryPoint=\"1 2");

  std::string text;
  ASSERT_TRUE(vtkAcuvaneAccuracyReportFiles::WriteReport(good, text)) << text;
  EXPECT_NE(text.find("Accuracy report of 1 experiment in " + good + "\n"), std::string::npos);
  EXPECT_NE(text.find("Could not read 1 file:\n  broken.xml: "), std::string::npos) << text;
  EXPECT_NE(text.find("Wrote " + good + "/accuracy-report.csv and " + good +
              "/accuracy-report.png\n"),
    std::string::npos)
    << text;
  EXPECT_EQ(Lines(AcuvaneReadFile(good + "/accuracy-report.csv")).size(), 2u);
  EXPECT_EQ(AcuvaneReadFile(good + "/accuracy-report.png").substr(1, 3), "PNG");

  // Nothing to report: no file is written, and a report there before stays as it was.
  const std::string empty = dir.Path + "/empty";
  const std::string bad = dir.Path + "/bad";
  ASSERT_EQ(mkdir(empty.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(bad.c_str(), 0755), 0);
  AcuvaneWriteFile(bad + "/broken.xml", "not an experiment");
  AcuvaneWriteFile(bad + "/accuracy-report.csv", "the report of before");
  const struct
  {
    std::string Folder;
    std::string Says;
  } cases[] = {
    { dir.Path + "/missing",
      "Cannot read the folder " + dir.Path + "/missing: No such file or directory\n" },
    { empty, "No experiment file (*.xml) in " + empty + ": nothing to report\n" },
    { bad, "No experiment file in " + bad + " reads: nothing to report\nCould not read 1 file:\n"
           "  broken.xml: it has no PlanEntryPoint entry\n" },
  };
  for (const auto& c : cases)
  {
    EXPECT_FALSE(vtkAcuvaneAccuracyReportFiles::WriteReport(c.Folder, text)) << c.Folder;
    EXPECT_EQ(text, c.Says);
  }
  EXPECT_EQ(AcuvaneFolderEntries(empty), std::vector<std::string>{});
  EXPECT_EQ(AcuvaneFolderEntries(bad),
    (std::vector<std::string>{ "accuracy-report.csv", "broken.xml" }));
  EXPECT_EQ(AcuvaneReadFile(bad + "/accuracy-report.csv"), "the report of before");
}

TEST(AcuvaneAccuracyReport, AFailedSaveKeepsThePreviousReport)
{
  AcuvaneTempDir dir("report");
  WriteExperiment(dir.Path + "/experiment.xml", Validated);
  AcuvaneWriteFile(dir.Path + "/accuracy-report.csv", "old csv");
  AcuvaneWriteFile(dir.Path + "/accuracy-report.png", "old png");
  std::string text;
  {
    // Room for the CSV, not for the picture: as on a disk that fills.
    AcuvaneFileSizeLimit limit(4096);
    EXPECT_FALSE(vtkAcuvaneAccuracyReportFiles::WriteReport(dir.Path, text));
  }
  EXPECT_EQ(text.rfind("Cannot write the report: ", 0), 0u) << text;
  EXPECT_EQ(AcuvaneReadFile(dir.Path + "/accuracy-report.csv"), "old csv");
  EXPECT_EQ(AcuvaneReadFile(dir.Path + "/accuracy-report.png"), "old png");
  EXPECT_EQ(AcuvaneFolderEntries(dir.Path).size(), 3u) << "no temporary file is left";
}

TEST(AcuvaneAccuracyFigure, BarsShowTheErrorsAndTheStackedStepTimes)
{
  vtkNew<vtkAcuvaneAccuracyFigure> figure;
  EXPECT_EQ(figure->GetSize()[0], 1600);
  EXPECT_EQ(figure->GetSize()[1], 700);
  vtkNew<vtkImageData> image;
  std::string error;
  EXPECT_FALSE(figure->Draw(image, error));
  EXPECT_EQ(error, "no report to draw");

  AcuvaneTempDir dir("report");
  WriteExperiment(dir.Path + "/1.xml", Validated); // entry 1 mm, target 2 mm
  WriteExperiment(dir.Path + "/2.xml", Wider);     // entry 3 mm, target 4 mm
  vtkNew<Report> report;
  ASSERT_TRUE(report->ReadFolder(dir.Path));
  figure->SetReport(report);
  figure->SetSize(1200, 600);
  ASSERT_TRUE(figure->Draw(image, error)) << error;
  const AcuvanePicture picture(image);
  ASSERT_EQ(picture.GetWidth(), 1200);
  ASSERT_EQ(picture.GetHeight(), 600);

  // A bar is the longest vertical run of its colour in a column: lines crossing it and the
  // legend's small swatch are shorter.
  const auto barHeights = [&picture](int measure, int x0, int x1) {
    const unsigned char* rgb = vtkAcuvaneAccuracyFigure::GetColor(measure);
    const AcuvaneRGB color{ rgb[0], rgb[1], rgb[2] };
    std::vector<int> bars;
    int previous = 0;
    for (int x = x0; x <= x1; ++x)
    {
      int longest = 0;
      for (int y = 0, run = 0; y < picture.GetHeight(); ++y)
      {
        run = picture.At(x, y) == color ? run + 1 : 0;
        longest = std::max(longest, run);
      }
      const bool inBar = longest > 20;
      if (inBar && previous == 0)
      {
        bars.push_back(0);
      }
      if (inBar)
      {
        bars.back() = std::max(bars.back(), longest);
      }
      previous = inBar ? longest : 0;
    }
    return bars;
  };
  const int middle = picture.GetWidth() / 2;
  for (const int measure : { Report::EntryError, Report::TargetError })
  {
    const std::vector<int> bars = barHeights(measure, 0, middle);
    ASSERT_EQ(bars.size(), 2u) << Report::GetColumnName(measure);
    const double ratio = measure == Report::EntryError ? 3.0 : 2.0;
    EXPECT_NEAR(static_cast<double>(bars[1]) / bars[0], ratio, 0.05 * ratio)
      << Report::GetColumnName(measure) << ": " << bars[0] << " and " << bars[1] << " pixels";
    EXPECT_TRUE(barHeights(measure, middle, picture.GetWidth() - 1).empty());
  }
  // The first experiment's steps stack, calibrate at the bottom and validate on top.
  const AcuvanePixelBox firstBar = { middle, 0, middle + (picture.GetWidth() - middle) / 2,
    picture.GetHeight() * 3 / 4 };
  int previousTop = -1;
  for (const int measure :
    { Report::CalibrateTime, Report::PlanTime, Report::InsertTime, Report::ValidateTime })
  {
    ASSERT_EQ(barHeights(measure, firstBar.X0, firstBar.X1).size(), 1u)
      << Report::GetColumnName(measure);
    const unsigned char* rgb = vtkAcuvaneAccuracyFigure::GetColor(measure);
    const AcuvaneRGB color{ rgb[0], rgb[1], rgb[2] };
    const AcuvanePixelBox box =
      picture.Bounds([&color](const AcuvaneRGB& c) { return c == color; }, firstBar);
    EXPECT_GT(box.Y0, previousTop - 3) << Report::GetColumnName(measure) << " " << box;
    previousTop = box.Y1;
  }

  // Without a validation there are no error bars, but the chart says so in its title.
  AcuvaneTempDir unvalidated("report");
  WriteExperiment(unvalidated.Path + "/1.xml", Unvalidated);
  ASSERT_TRUE(report->ReadFolder(unvalidated.Path));
  ASSERT_TRUE(figure->Draw(image, error)) << error;
  const AcuvanePicture empty(image);
  const auto dark = [](const AcuvaneRGB& c) { return c.Luminance() < 80; };
  EXPECT_GT(empty.Count(dark, { 0, 0, middle, empty.GetHeight() - 1 }), 1000);
}
