#include "AcuvaneFileChecks.h"
#include "AcuvanePicture.h"
#include "AcuvaneTestSupport.h"
#include "vtkAcuvaneAccuracyFigure.h"
#include "vtkAcuvaneAccuracyReport.h"
#include "vtkAcuvaneAccuracyReportFiles.h"
#include "vtkAcuvaneStudySummary.h"
#include "vtkBuildVersion.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkImageData.h>
#include <vtkNew.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
  // The split: the tip (0 0 2) lies 2 mm beside the planned line and level with the target;
  // the achieved path (-3 -4 1) is acos(25 / (5 sqrt 26)) off the planned (-3 -4 0). No shaft
  // point, no bend; no counts stated.
  const double none = std::nan("");
  const double expected[Report::NumberOfMeasures] = { 1, 2, angle, angle, 5, std::sqrt(26.0),
    10, 20, 30, 40, 2, 0, DegreesPerRadian * std::acos(5 / std::sqrt(26.0)), none, none, none };
  for (int m = 0; m < Report::NumberOfMeasures; ++m)
  {
    if (std::isnan(expected[m]))
    {
      EXPECT_FALSE(Report::HasValue(a, m)) << Report::GetColumnName(m);
      continue;
    }
    EXPECT_NEAR(a.Values[m], expected[m], 1e-6) << Report::GetColumnName(m);
  }
  // Before the validation there is no actual path, so neither it nor the errors have values.
  const Report::Experiment c = ByName(report)["C.XML"];
  for (int m : { Report::EntryError, Report::TargetError, Report::AchievedAngle,
         Report::AchievedDepth, Report::LateralError, Report::AlongPathError,
         Report::AngleError3D })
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
    "  Lateral error (mm): n 2, mean 1.00 +- 1.41, maximum 2.00",
    "  Error along the path (mm): n 2, mean -2.00 +- 2.83, maximum 0.00",
    "  3D angle error (deg): n 2, mean 18.94 +- 10.79, maximum 26.57",
    "  Needle bend (mm): n 0",
    "  Passes: n 0",
    "  Control scans: n 0",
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
  const std::string written = ",\"" + vtkBuildVersion::GetDescription() + "\",";
  vtkNew<Report> report;
  ASSERT_TRUE(report->ReadFolder(dir.Path));
  std::ostringstream csv;
  report->WriteCSV(csv);
  // Columns: file, entry and target error (mm), planned and achieved angle (degrees), planned
  // and achieved depth (mm), the calibrate, plan, insert and validate times (seconds), the
  // version that wrote the file; then, where files before them had nothing, the lateral error
  // and the error along the path (mm), the 3D angle error (degrees), the bend (mm), the passes
  // and control scans, and the study's texts. Numbers with six significant digits, an empty
  // field where there is no value.
  const std::string study = ",,,,\"\",\"\",\"\",\"\",\"\"\n"; // no bend, counts or texts
  const std::string expected =
    "file,entry_error_mm,target_error_mm,planned_angle_deg,achieved_angle_deg,"
    "planned_depth_mm,achieved_depth_mm,calibrate_time_s,plan_time_s,insert_time_s,"
    "validate_time_s,written_by,lateral_error_mm,along_path_error_mm,angle_error_3d_deg,"
    "bend_mm,passes,control_scans,operator,condition,target,outcome,note\n"
    // A formula-like name is kept text by a leading apostrophe. The tip stopped 4 mm short on
    // the planned line.
    "\"'=HYPERLINK(1).xml\",3,4,90,63.4349,10,6.7082,1,2,3,4" + written + "0,-4,26.5651" +
    study + "\"a.xml\",1,2,53.1301,53.1301,5,5.09902,10,20,30,40" + written + "2,0,11.3099" +
    study +
    // Quotes doubled, the comma inside the quoted field; no version, an empty text.
    "\"b \"\"quoted\"\", name.xml\",,,90,,6,,7,8,0,0,\"\",,," + study +
    // The line feed stays inside the quoted field: still one record. The version is quoted and
    // kept from being a formula as names are.
    "\"two\nlines.xml\",,,,90,,8,5,0,0,0,\"'=1+1 \"\"\"\"x\",,," + study;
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
    // The version's column follows the validate time (40 s), before the study's columns.
    EXPECT_NE(csv.str().find(",40," + field + ",", record), std::string::npos) << csv.str();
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
  EXPECT_NE(text.find("Wrote " + good + "/accuracy-report.csv, " + good +
              "/accuracy-summary.csv and " + good + "/accuracy-report.png\n"),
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
  EXPECT_EQ(figure->GetSize()[1], 1200);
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
  figure->SetSize(1200, 1200);
  ASSERT_TRUE(figure->Draw(image, error)) << error;
  const AcuvanePicture picture(image);
  ASSERT_EQ(picture.GetWidth(), 1200);
  ASSERT_EQ(picture.GetHeight(), 1200);

  // A bar is the longest vertical run of its colour in a column of the bottom row, which has
  // the experiments' charts: lines crossing it and the legend's small swatch are shorter.
  const auto barHeights = [&picture](int measure, int x0, int x1) {
    const unsigned char* rgb = vtkAcuvaneAccuracyFigure::GetColor(measure);
    const AcuvaneRGB color{ rgb[0], rgb[1], rgb[2] };
    std::vector<int> bars;
    int previous = 0;
    for (int x = x0; x <= x1; ++x)
    {
      int longest = 0;
      for (int y = 0, run = 0; y < picture.GetHeight() / 2; ++y)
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
    picture.GetHeight() / 2 - 80 };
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

namespace
{
// A study's experiment: planned straight down 100 mm from the origin, the tip `error` mm to the
// side at the planned depth, so that its target and lateral errors are both `error`.
void WriteStudyExperiment(const std::string& path, double error, const char* condition,
  const char* target)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  node->SetPlanTargetPoint(0, 0, 100);
  node->SetValidateTargetPoint(0, error, 100);
  node->SetCondition(condition);
  node->SetTarget(target);
  std::ofstream file(path);
  node->SaveExperiment(file);
}

// A study of two conditions: overlay 2, 3, 4 and freehand 5, 7, 9 mm at the targets T1 to T3.
void WriteStudy(const std::string& folder)
{
  const double overlay[] = { 2, 3, 4 };
  const double freehand[] = { 5, 7, 9 };
  for (int t = 0; t < 3; ++t)
  {
    const std::string target = "T" + std::to_string(t + 1);
    WriteStudyExperiment(folder + "/overlay-" + target + ".xml", overlay[t], "overlay",
      target.c_str());
    WriteStudyExperiment(folder + "/freehand-" + target + ".xml", freehand[t], "freehand",
      target.c_str());
  }
}
}

TEST(AcuvaneStudySummary, GroupsPairsAndCountsHitsAsTheStudyFixtureGives)
{
  AcuvaneTempDir dir("study");
  WriteStudy(dir.Path);
  vtkNew<Report> report;
  ASSERT_TRUE(report->ReadFolder(dir.Path));
  vtkNew<vtkAcuvaneStudySummary> summary;
  summary->SetReport(report);
  std::string error;
  ASSERT_TRUE(summary->SetGroupBy("condition", error)) << error;
  ASSERT_TRUE(summary->SetPairBy("Target", error)) << error;
  summary->SetTolerance(3.0);

  const std::vector<vtkAcuvaneStudySummary::Group> groups = summary->GetGroups();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].Name, "freehand");
  EXPECT_EQ(groups[1].Name, "overlay");
  const struct
  {
    double Mean, SD, Median, Q1, Q3;
    const char* Hits;
  } expected[] = { { 7, 2, 7, 6, 8, "hit 0/3 (0 %)" }, { 3, 1, 3, 2.5, 3.5, "hit 2/3 (67 %)" } };
  for (int g = 0; g < 2; ++g)
  {
    for (const int measure : { Report::TargetError, Report::LateralError })
    {
      const Report::Summary s = summary->Summarize(groups[g], measure);
      SCOPED_TRACE(groups[g].Name + " " + Report::GetColumnName(measure));
      EXPECT_EQ(s.Count, 3);
      EXPECT_NEAR(s.Mean, expected[g].Mean, 1e-9);
      EXPECT_NEAR(s.StandardDeviation, expected[g].SD, 1e-9);
      EXPECT_NEAR(s.Median, expected[g].Median, 1e-9);
      EXPECT_NEAR(s.FirstQuartile, expected[g].Q1, 1e-9);
      EXPECT_NEAR(s.ThirdQuartile, expected[g].Q3, 1e-9);
    }
    EXPECT_EQ(summary->CountHits(groups[g]).GetText(), expected[g].Hits);
  }
  EXPECT_EQ(summary->GetPairName(), "freehand - overlay");
  const auto pairs = summary->PairedDifferences(Report::TargetError);
  ASSERT_EQ(pairs.size(), 3u);
  for (int t = 0; t < 3; ++t)
  {
    EXPECT_EQ(pairs[t].Key, "T" + std::to_string(t + 1));
    EXPECT_NEAR(pairs[t].Difference, 3 + t, 1e-9);
  }

  const std::string text = summary->GetText();
  for (const std::string line :
    { "Grouped by Condition, hits at a target error of at most 3.00 mm:",
      "  freehand: 3 experiments; target error median 7.00 (quartiles 6.00 to 8.00), mean 7.00 "
      "+- 2.00 (n 3); lateral error median 7.00 (quartiles 6.00 to 8.00), mean 7.00 +- 2.00 (n "
      "3); hit 0/3 (0 %)",
      "Paired by Target, freehand - overlay:",
      "  target error: T1 3.00, T2 4.00, T3 5.00, median 4.00 (n 3)" })
  {
    EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << "\nin:\n" << text;
  }

  // Columns: the grouping field, the measure, n, mean, SD, median, first and third quartile,
  // minimum, maximum, then the tolerance and the hits of the target error.
  std::ostringstream csv;
  summary->WriteCSV(csv);
  const std::vector<std::string> rows = Lines(csv.str());
  EXPECT_EQ(rows[0], "Condition,measure,n,mean,sd,median,q1,q3,min,max,tolerance_mm,hits,hit_n");
  for (const std::string row : {
         "\"freehand\",target_error_mm,3,7,2,7,6,8,5,9,3,0,3",
         "\"overlay\",target_error_mm,3,3,1,3,2.5,3.5,2,4,3,2,3",
         "\"overlay\",lateral_error_mm,3,3,1,3,2.5,3.5,2,4,,,",
         // No bend without shaft points: no value at all, n 0.
         "\"overlay\",bend_mm,0,,,,,,,,,,",
         "\"freehand - overlay (paired by Target)\",target_error_mm,3,4,1,4,3.5,4.5,3,5,,,",
       })
  {
    EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row << "\nin:\n"
                                                                    << csv.str();
  }
  // One row per group and measure, and one per measure of the differences.
  EXPECT_EQ(rows.size(), 1u + 3u * Report::NumberOfMeasures);
}

TEST(AcuvaneStudySummary, UnstatedFieldsGroupAsUnspecifiedAndNamesStayQuoted)
{
  AcuvaneTempDir dir("study");
  WriteStudyExperiment(dir.Path + "/a.xml", 1, "=overlay, \"A\"", "T1");
  WriteStudyExperiment(dir.Path + "/b.xml", 2, nullptr, "T1");
  WriteStudyExperiment(dir.Path + "/c.xml", 3, "freehand", nullptr);
  vtkNew<Report> report;
  ASSERT_TRUE(report->ReadFolder(dir.Path));
  vtkNew<vtkAcuvaneStudySummary> summary;
  summary->SetReport(report);
  std::string error;
  EXPECT_FALSE(summary->SetGroupBy("Condition,Colour", error));
  EXPECT_EQ(error, "\"Colour\" is no study field; the fields are Operator, Condition, Target, "
                   "Passes, ControlScans, Outcome, Note");
  EXPECT_FALSE(summary->SetGroupBy("Target, target", error));
  EXPECT_TRUE(summary->GetGroupBy().empty()) << "a refused grouping changes nothing";
  ASSERT_TRUE(summary->SetGroupBy("Condition, Target", error)) << error;
  std::vector<std::string> names;
  for (const auto& group : summary->GetGroups())
  {
    names.push_back(group.Name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{ "=overlay, \"A\" / T1", "freehand / unspecified",
                     "unspecified / T1" }));
  std::ostringstream csv;
  summary->WriteCSV(csv);
  const std::vector<std::string> rows = Lines(csv.str());
  EXPECT_EQ(rows[0], "Condition,Target,measure,n,mean,sd,median,q1,q3,min,max");
  EXPECT_EQ(rows[1].rfind("\"'=overlay, \"\"A\"\"\",\"T1\",entry_error_mm,1,", 0), 0u) << rows[1];
  // Three groups: nothing to pair, and the text says why.
  ASSERT_TRUE(summary->SetPairBy("Target", error));
  std::ostringstream printed;
  summary->Print(printed);
  EXPECT_NE(printed.str().find("PairBy: 2\n"), std::string::npos) << printed.str();
  EXPECT_NE(summary->GetText().find("Paired by Target: needs two groups, there are 3\n"),
    std::string::npos)
    << summary->GetText();
}

// A file the version before the study entries wrote (the phantom's sample experiment, kept
// with the report that version made of it) reports as it did: the same columns with the same
// values, the new ones after them.
TEST(AcuvaneAccuracyReport, AnExperimentOfTheVersionBeforeReportsAsBefore)
{
  const std::string data =
    std::string(std::getenv("ACUVANE_SOURCE_DIR")) + "/Modules/AcuvaneModule/Report/Testing/Data";
  AcuvaneTempDir dir("report");
  AcuvaneWriteFile(dir.Path + "/experiment.xml", AcuvaneReadFile(data + "/experiment-5.6.xml"));
  const std::vector<std::string> before = Lines(AcuvaneReadFile(data + "/accuracy-report-5.6.csv"));
  ASSERT_EQ(before.size(), 2u);
  vtkNew<Report> report;
  ASSERT_TRUE(report->ReadFolder(dir.Path));
  ASSERT_EQ(report->GetExperiments().size(), 1u) << report->GetUnreadText();
  std::ostringstream csv;
  report->WriteCSV(csv);
  const std::vector<std::string> now = Lines(csv.str());
  ASSERT_EQ(now.size(), 2u);
  for (size_t i = 0; i < 2; ++i)
  {
    EXPECT_EQ(now[i].rfind(before[i] + ",", 0), 0u) << "before: " << before[i] << "\nnow:    "
                                                     << now[i];
  }
  // Its split from its points, empty study fields.
  const Report::Experiment& experiment = report->GetExperiments()[0];
  EXPECT_TRUE(Report::HasValue(experiment, Report::LateralError));
  EXPECT_FALSE(Report::HasValue(experiment, Report::NeedleBend));
  EXPECT_EQ(experiment.Study[Report::ConditionField], "");
}

// The top row compares the groups: one box per group in each chart, in the measure's colour,
// and the tolerance as a red line across both.
TEST(AcuvaneAccuracyFigure, BoxPlotsCompareTheGroupsWithTheToleranceAcross)
{
  AcuvaneTempDir dir("study");
  WriteStudy(dir.Path);
  for (const int groups : { 2, 3 })
  {
    if (groups == 3)
    {
      WriteStudyExperiment(dir.Path + "/robot-T1.xml", 3.5, "robot", "T1");
      WriteStudyExperiment(dir.Path + "/robot-T2.xml", 2.5, "robot", "T2");
    }
    vtkNew<Report> report;
    ASSERT_TRUE(report->ReadFolder(dir.Path));
    vtkNew<vtkAcuvaneStudySummary> summary;
    summary->SetReport(report);
    std::string error;
    ASSERT_TRUE(summary->SetGroupBy("Condition", error));
    summary->SetTolerance(2.7);
    vtkNew<vtkAcuvaneAccuracyFigure> figure;
    figure->SetReport(report);
    figure->SetSummary(summary);
    vtkNew<vtkImageData> image;
    ASSERT_TRUE(figure->Draw(image, error)) << error;
    const AcuvanePicture picture(image);
    const int w = picture.GetWidth();
    const int h = picture.GetHeight();
    const AcuvanePixelBox halves[] = { { 0, h / 2, w / 2 - 1, h - 1 },
      { w / 2, h / 2, w - 1, h - 1 } };
    const int measures[] = { Report::TargetError, Report::LateralError };
    for (int side = 0; side < 2; ++side)
    {
      const unsigned char* rgb = vtkAcuvaneAccuracyFigure::GetColor(measures[side]);
      const AcuvaneRGB color{ rgb[0], rgb[1], rgb[2] };
      // Columns holding the measure's colour, in runs: one run per box.
      int boxes = 0;
      bool inBox = false;
      for (int x = halves[side].X0; x <= halves[side].X1; ++x)
      {
        const bool here = picture.Count([&color](const AcuvaneRGB& c) { return c == color; },
                            { x, halves[side].Y0, x, halves[side].Y1 - 60 }) > 0;
        boxes += here && !inBox ? 1 : 0;
        inBox = here;
      }
      EXPECT_EQ(boxes, groups) << Report::GetColumnName(measures[side]);
      const AcuvaneRGB red{ 200, 0, 0 };
      const AcuvanePixelBox line =
        picture.Bounds([&red](const AcuvaneRGB& c) { return c == red; }, halves[side]);
      EXPECT_GT(line.Width(), w / 3) << "the tolerance runs across the chart: " << line;
    }
  }
}
