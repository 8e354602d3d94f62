/*
 * Turns a folder of experiment files into rows of numbers and texts, and those into CSV and a
 * plain-text summary. ReadFolder comes first: it drops the earlier result, sorts the matching
 * names and passes each to ReadExperiment, which yields either a row in Experiments or a name and
 * reason in UnreadFiles. The output methods are const and work from those two lists. The tables at
 * the top are indexed by the header's enums, so their order ties stored values, CSV columns and
 * labels together. NaN stands for a missing number, and HasValue decides what is left blank.
 */
#include "vtkAcuvaneAccuracyReport.h"

#include "vtkInputFile.h"
#include "vtkLibraryMessageText.h"
#include "vtkBuildVersion.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkCallbackCommand.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <locale>
#include <sstream>
#include <system_error>

vtkObjectFactoryNewMacro(vtkAcuvaneAccuracyReport);

namespace
{
using Report = vtkAcuvaneAccuracyReport;

// Indexed by Measure, so the entries must keep the enum's order. A new measure needs its entry at
// the same position; an entry left out at the end would leave null pointers that the writers would
// stream.
const struct
{
  const char* Column;
  const char* Label;
} Measures[Report::NumberOfMeasures] = {
  { "entry_error_mm", "Entry error (mm)" },
  { "target_error_mm", "Target error (mm)" },
  { "planned_angle_deg", "Planned angle (deg)" },
  { "achieved_angle_deg", "Achieved angle (deg)" },
  { "planned_depth_mm", "Planned depth (mm)" },
  { "achieved_depth_mm", "Achieved depth (mm)" },
  { "calibrate_time_s", "Calibrate time (s)" },
  { "plan_time_s", "Plan time (s)" },
  { "insert_time_s", "Insert time (s)" },
  { "validate_time_s", "Validate time (s)" },
  { "lateral_error_mm", "Lateral error (mm)" },
  { "along_path_error_mm", "Error along the path (mm)" },
  { "angle_error_3d_deg", "3D angle error (deg)" },
  { "bend_mm", "Needle bend (mm)" },
  { "passes", "Passes" },
  { "control_scans", "Control scans" },
};

// Indexed by StudyField, in the enum's order. FindStudyField searches these names and returns the
// index.
const char* const StudyFieldNames[Report::NumberOfStudyFields] = { "Operator", "Condition",
  "Target", "Passes", "ControlScans", "Outcome", "Note" };
// The counts have their columns among the measures.
const char* const StudyColumns[Report::NumberOfStudyFields] = { "operator", "condition",
  "target", nullptr, nullptr, "outcome", "note" };

// A count as text, empty when not stated.
std::string CountText(int count)
{
  return count >= 0 ? std::to_string(count) : std::string();
}

// The numeric twin of CountText: a count of 3 becomes 3.0, while a negative one becomes NaN, so
// that it gives an empty CSV field instead of a false -1.
double CountValue(int count)
{
  return count >= 0 ? count : std::numeric_limits<double>::quiet_NaN();
}

const double NoValue = std::numeric_limits<double>::quiet_NaN();

bool IsExperimentName(const std::string& name)
{
  const std::string extension = ".xml";
  // The length test keeps the reversed comparison below within the name, and asks for at least one
  // character before the extension.
  if (name.empty() || name[0] == '.' || name.size() <= extension.size())
  {
    return false;
  }
  // Compares from the last character backwards and lowers only the name's side, so "Case7.XML"
  // matches. The cast is needed because std::tower is undefined for negative char values.
  return std::equal(extension.rbegin(), extension.rend(), name.rbegin(),
    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Exact comparison is meant here: it looks for two points that were stored with the same values,
// not for points that lie close together.
bool SamePoint(const double* a, const double* b)
{
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// "1.23" with two decimals in the "C" locale, "n/a" for NaN.
std::string Fixed(double value)
{
  if (std::isnan(value))
  {
    return "n/a";
  }
  char text[64];
  // snprintf cuts the text at the buffer's size, so a huge value cannot overrun it.
  std::snprintf(text, sizeof(text), "%.2f", value);
  return text;
}

// Keeps the reason of the error the node reports, without its "ERROR: In ..." head.
void KeepReason(vtkObject*, unsigned long, void* clientData, void* callData)
{
  *static_cast<std::string*>(clientData) =
    vtkLibraryMessageText(static_cast<const char*>(callData));
}
}

// The apostrophe goes inside the quotes and before the first character. For example, the text =a"b
// becomes "'=a""b", and an empty text becomes a pair of quotes.
std::string vtkAcuvaneAccuracyReport::CSVField(const std::string& name)
{
  std::string field = "\"";
  if (!name.empty() && std::strchr("=+-@\t\r", name[0]))
  {
    field += '\'';
  }
  for (const char c : name)
  {
    field += c;
    if (c == '"')
    {
      field += '"';
    }
  }
  return field + "\"";
}

const char* vtkAcuvaneAccuracyReport::GetStudyFieldName(int field)
{
  return field >= 0 && field < NumberOfStudyFields ? StudyFieldNames[field] : "";
}

int vtkAcuvaneAccuracyReport::FindStudyField(const std::string& name)
{
  for (int field = 0; field < NumberOfStudyFields; ++field)
  {
    const std::string known = StudyFieldNames[field];
    // The sizes are compared first because this form of std::equal takes no end for the second
    // range and would read past a shorter name. "controlscans" gives 4, the value of
    // ControlScansField.
    if (known.size() == name.size() &&
      std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
          std::tolower(static_cast<unsigned char>(b));
      }))
    {
      return field;
    }
  }
  return -1;
}

const char* vtkAcuvaneAccuracyReport::GetColumnName(int measure)
{
  return measure >= 0 && measure < NumberOfMeasures ? Measures[measure].Column : "";
}

// The measure is used as an index unchecked, so it must lie in 0 to NumberOfMeasures - 1;
// GetColumnName, in contrast, accepts any int.
bool vtkAcuvaneAccuracyReport::HasValue(const Experiment& experiment, int measure)
{
  return std::isfinite(experiment.Values[measure]);
}

bool vtkAcuvaneAccuracyReport::ReadFolder(const std::string& folder)
{
  this->Folder = folder;
  this->Experiments.clear();
  this->UnreadFiles.clear();
  this->ErrorText.clear();
  namespace fs = std::filesystem;
  // The error_code overloads report a failure here instead of throwing, both when the folder is
  // opened and at each step through it.
  std::error_code error;
  std::vector<std::string> names;
  for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end;
       !error && entry != end; entry.increment(error))
  {
    const std::string name = entry->path().filename().string();
    if (IsExperimentName(name))
    {
      names.push_back(name);
    }
  }
  // A listing that fails midway is refused as a whole: the names found so far are dropped and both
  // lists stay empty.
  if (error)
  {
    this->ErrorText = "Cannot read the folder " + folder + ": " + error.message();
    return false;
  }
  // A directory iterator gives names in no specified order; sorting makes the rows the same from
  // run to run.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names)
  {
    // Only the name is set here. ReadExperiment fills the rest, and the row is kept only when it
    // returns true.
    Experiment experiment{ name, {}, {}, {} };
    std::string reason;
    if (ReadExperiment((fs::path(folder) / name).string(), experiment, reason))
    {
      this->Experiments.push_back(experiment);
    }
    else
    {
      this->UnreadFiles.push_back({ name, reason });
    }
  }
  this->Modified();
  return true;
}

bool vtkAcuvaneAccuracyReport::ReadExperiment(
  const std::string& path, Experiment& experiment, std::string& reason)
{
  // A new node for each file, so nothing from one experiment can carry over into the next.
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  vtkNew<vtkCallbackCommand> keepReason;
  keepReason->SetCallback(&KeepReason);
  keepReason->SetClientData(&reason);
  // With an observer on ErrorEvent, VTK hands the error text to the callback instead of showing it
  // in its output window. The observer must be in place before the load.
  node->AddObserver(vtkCommand::ErrorEvent, keepReason);
  if (!node->LoadExperimentFile(path.c_str()))
  {
    // The file is named in its own column of the listing.
    const std::string head = vtkInputFile::Refusal(path.c_str(), "");
    // The head is removed only when the reason starts with it; any other reason is kept whole.
    if (reason.compare(0, head.size(), head) == 0)
    {
      reason.erase(0, head.size());
    }
    if (reason.empty())
    {
      reason = "it does not read as an experiment";
    }
    return false;
  }
  // Both entry and target errors compare the plan with the validated path, so they need both
  // flags, while an angle or depth needs only the flag of its own path.
  const bool planned = !SamePoint(node->GetPlanEntryPoint(), node->GetPlanTargetPoint());
  const bool validated =
    !SamePoint(node->GetValidateEntryPoint(), node->GetValidateTargetPoint());
  double* values = experiment.Values;
  values[EntryError] = planned && validated ? node->GetEntryPointError() : NoValue;
  values[TargetError] = planned && validated ? node->GetTargetPointError() : NoValue;
  values[PlannedAngle] = planned ? node->GetActualPlanInsertionAngle() : NoValue;
  values[AchievedAngle] = validated ? node->GetValidationAngle() : NoValue;
  values[PlannedDepth] = planned ? node->GetActualPlanInsertionDepth() : NoValue;
  values[AchievedDepth] = validated ? node->GetValidationDepth() : NoValue;
  values[CalibrateTime] = node->GetTimeOnCalibrateStep();
  values[PlanTime] = node->GetTimeOnPlanStep();
  values[InsertTime] = node->GetTimeOnInsertStep();
  values[ValidateTime] = node->GetTimeOnValidateStep();
  values[LateralError] = planned ? node->GetLateralError() : NoValue;
  values[AlongPathError] = planned ? node->GetAlongPathError() : NoValue;
  // These two are stored as the node returns them, without a flag; a result that is not finite
  // counts as no value through HasValue.
  values[AngleError3D] = node->GetAngleError3D();
  values[NeedleBend] = node->GetNeedleBend();
  values[PassCount] = CountValue(node->GetPasses());
  values[ControlScanCount] = CountValue(node->GetControlScans());
  std::string* study = experiment.Study;
  // A null text becomes an empty one, since assigning a null pointer to a std::string is
  // undefined.
  study[OperatorField] = node->GetOperator() ? node->GetOperator() : "";
  study[ConditionField] = node->GetCondition() ? node->GetCondition() : "";
  study[TargetField] = node->GetTarget() ? node->GetTarget() : "";
  study[PassesField] = CountText(node->GetPasses());
  study[ControlScansField] = CountText(node->GetControlScans());
  study[OutcomeField] = node->GetOutcome();
  study[NoteField] = node->GetNote() ? node->GetNote() : "";
  experiment.Version = node->GetFileVersion();
  return true;
}

// Selects every row, 0 to n - 1, and passes the values on unfiltered, NaN included, to Describe.
vtkAcuvaneAccuracyReport::Summary vtkAcuvaneAccuracyReport::Summarize(int measure) const
{
  std::vector<size_t> rows(this->Experiments.size());
  for (size_t row = 0; row < rows.size(); ++row)
  {
    rows[row] = row;
  }
  return vtkAcuvaneStudyStatistics::Describe(this->GetValues(measure, rows));
}

std::vector<double> vtkAcuvaneAccuracyReport::GetValues(
  int measure, const std::vector<size_t>& rows) const
{
  std::vector<double> values;
  for (const size_t row : rows)
  {
    // at() throws std::out_of_range for a row that does not exist; the measure itself is not
    // checked.
    values.push_back(this->Experiments.at(row).Values[measure]);
  }
  return values;
}

void vtkAcuvaneAccuracyReport::WriteCSV(std::ostream& out) const
{
  // Built in a stream of its own, so the caller's locale and precision do not reach the numbers: a
  // decimal comma would split a field in two. Six significant digits turn 12.3456789 into 12.3457.
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text.precision(6);
  // Writes measures first to last - 1, as column names when the experiment is null and as values
  // otherwise. The comma comes before the value test, so a missing value still takes up its
  // column.
  const auto writeMeasures = [&text](const Experiment* experiment, int first, int last) {
    for (int measure = first; measure < last; ++measure)
    {
      text << ",";
      if (!experiment)
      {
        text << Measures[measure].Column;
      }
      else if (HasValue(*experiment, measure))
      {
        text << experiment->Values[measure];
      }
    }
  };
  text << "file";
  writeMeasures(nullptr, 0, NumberOfFirstMeasures);
  text << ",written_by";
  writeMeasures(nullptr, NumberOfFirstMeasures, NumberOfMeasures);
  for (const char* column : StudyColumns)
  {
    if (column)
    {
      text << "," << column;
    }
  }
  text << "\n";
  for (const Experiment& experiment : this->Experiments)
  {
    text << CSVField(experiment.FileName);
    writeMeasures(&experiment, 0, NumberOfFirstMeasures);
    text << "," << CSVField(experiment.Version);
    writeMeasures(&experiment, NumberOfFirstMeasures, NumberOfMeasures);
    for (int field = 0; field < NumberOfStudyFields; ++field)
    {
      // Skips the same null entries as the header loop, which keeps rows and header aligned; the
      // two counts are already written among the measures.
      if (StudyColumns[field])
      {
        text << "," << CSVField(experiment.Study[field]);
      }
    }
    text << "\n";
  }
  out << text.str();
}

std::string vtkAcuvaneAccuracyReport::GetSummaryText() const
{
  std::ostringstream text;
  const size_t count = this->Experiments.size();
  text << "Accuracy report of " << count << (count == 1 ? " experiment" : " experiments")
       << " in " << this->Folder << "\n"
       << "  made by Acuvane " << vtkBuildVersion::GetDescription() << "\n";
  for (int measure = 0; measure < NumberOfMeasures; ++measure)
  {
    const Summary summary = this->Summarize(measure);
    text << "  " << Measures[measure].Label << ": n " << summary.Count;
    // Without values only "n 0" is printed, as there is no mean or maximum to show.
    if (summary.Count > 0)
    {
      text << ", mean " << Fixed(summary.Mean) << " +- " << Fixed(summary.StandardDeviation)
           << ", maximum " << Fixed(summary.Maximum);
    }
    text << "\n";
  }
  // The depth serves as the marker: ReadExperiment leaves it NaN when the path's two points are
  // the same.
  const struct
  {
    int Measure;
    const char* Title;
  } lacking[] = { { PlannedDepth, "Without a plan" }, { AchievedDepth, "Without a validation" } };
  for (const auto& lack : lacking)
  {
    std::string names;
    for (const Experiment& experiment : this->Experiments)
    {
      if (!HasValue(experiment, lack.Measure))
      {
        names += (names.empty() ? "" : ", ") + experiment.FileName;
      }
    }
    if (!names.empty())
    {
      text << lack.Title << " (no errors): " << names << "\n";
    }
  }
  return text.str() + this->GetUnreadText();
}

// Also the tail of GetSummaryText, which appends it unconditionally and so relies on the empty
// text when every file was read.
std::string vtkAcuvaneAccuracyReport::GetUnreadText() const
{
  if (this->UnreadFiles.empty())
  {
    return std::string();
  }
  const size_t count = this->UnreadFiles.size();
  std::string text = "Could not read " + std::to_string(count) + (count == 1 ? " file" : " files") +
    ":\n";
  for (const UnreadFile& file : this->UnreadFiles)
  {
    text += "  " + file.FileName + ": " + file.Reason + "\n";
  }
  return text;
}

void vtkAcuvaneAccuracyReport::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Folder: " << this->Folder << "\n";
  os << indent << "Experiments: " << this->Experiments.size() << "\n";
  os << indent << "UnreadFiles: " << this->UnreadFiles.size() << "\n";
}
