/// vtkAcuvaneAccuracyReport gathers the experiment files of one folder for researchers: one row
/// per experiment that reads (entry and target error, planned and achieved insertion angle and
/// depth, the four step times, then the error split, the bend, the passes and control scans and
/// the study's texts), the files that do not read with the reason, and for each measure its
/// summary (n, mean +- SD, maximum); vtkAcuvaneStudySummary groups the rows. It writes the
/// rows as CSV and the summary as text; vtkAcuvaneAccuracyFigure draws them and
/// vtkAcuvaneAccuracyReportFiles writes the files (`acuvane-report DIR` and the Help menu's
/// "Accuracy report...").
///
/// Contracts:
/// - ReadFolder takes every file of the folder itself (not its subfolders) whose name ends in
///   ".xml" in any case and does not start with a dot, in byte order of the names. Each is read
///   as the panel's Load experiment reads it (vtkSCNXAcuvaneModuleNode::LoadExperimentFile), so
///   a file that does not read there is listed here with the same reason.
/// - Lengths are millimetres, angles degrees (in (0, 180), 90 along the y axis), times seconds.
/// - A path whose two points are the same is no path: an experiment saved before its plan or
///   its validation still has both points at the origin. Its angle and depth are then NaN, and
///   so are both errors, which need the plan and the actual path. NaN, like any value that is
///   not finite, is an empty CSV field and stays out of the summary.
/// - The split and the bend are computed from the file's points (vtkAcuvaneNeedlePath), so a
///   file written before they were recorded has them too; its study texts are empty and its
///   passes and control scans have no value.
/// - The summary names the version that made the report; the CSV's column after the ten first
///   measures the version that wrote each experiment file. Columns added later come after it,
///   so the first twelve stay as files before them had them.
/// - The CSV quotes every file name, version and study text, doubling its quotes, so no name
///   can break or add a row;
///   a name a spreadsheet would take for a formula (starting with =, +, -, @, a tab or a
///   carriage return) gets a leading apostrophe.
#ifndef vtkAcuvaneAccuracyReport_h
#define vtkAcuvaneAccuracyReport_h

#include "vtkAcuvaneStudyStatistics.h" // for Summary

#include <vtkObject.h>

#include <iosfwd>
#include <string>
#include <vector>

class vtkAcuvaneAccuracyReport : public vtkObject
{
public:
  static vtkAcuvaneAccuracyReport* New();
  vtkTypeMacro(vtkAcuvaneAccuracyReport, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The columns after the file name, in CSV order.
  enum Measure
  {
    EntryError,
    TargetError,
    PlannedAngle,
    AchievedAngle,
    PlannedDepth,
    AchievedDepth,
    CalibrateTime,
    PlanTime,
    InsertTime,
    ValidateTime,
    LateralError,
    AlongPathError,
    AngleError3D,
    NeedleBend,
    PassCount,
    ControlScanCount,
    NumberOfMeasures
  };
  /// The measures of the CSV before its written_by column: those files had from the start.
  static constexpr int NumberOfFirstMeasures = LateralError;

  /// The study's texts of an experiment, in CSV order after the measures; a count not stated is
  /// an empty text.
  enum StudyField
  {
    OperatorField,
    ConditionField,
    TargetField,
    PassesField,
    ControlScansField,
    OutcomeField,
    NoteField,
    NumberOfStudyFields
  };
  /// "Condition", the experiment file's key of a study field (how --group-by names it).
  static const char* GetStudyFieldName(int field);
  /// The field whose name is `name` in any case; -1 for none.
  static int FindStudyField(const std::string& name);

  struct Experiment
  {
    /// The name within the folder.
    std::string FileName;
    double Values[NumberOfMeasures];
    std::string Study[NumberOfStudyFields];
    /// The version of the software that wrote the file; empty for files before versions were
    /// recorded.
    std::string Version;
  };

  struct UnreadFile
  {
    std::string FileName;
    /// Why it does not read, for example "no line PlanEntryPoint".
    std::string Reason;
  };

  using Summary = vtkAcuvaneStudyStatistics::Summary;

  /// Reads the folder as the class comment says, in place of what an earlier read found. False,
  /// with GetErrorText() set, when the folder cannot be listed.
  bool ReadFolder(const std::string& folder);
  const std::string& GetFolder() const { return this->Folder; }
  const std::vector<Experiment>& GetExperiments() const { return this->Experiments; }
  const std::vector<UnreadFile>& GetUnreadFiles() const { return this->UnreadFiles; }
  /// The last failure of ReadFolder.
  const std::string& GetErrorText() const { return this->ErrorText; }

  /// "entry_error_mm", the CSV column of a measure.
  static const char* GetColumnName(int measure);
  /// Whether the experiment has a (finite) value of the measure.
  static bool HasValue(const Experiment& experiment, int measure);

  /// The measure over every experiment.
  Summary Summarize(int measure) const;
  /// The measure's values over the experiments at `rows` (indices into GetExperiments()).
  std::vector<double> GetValues(int measure, const std::vector<size_t>& rows) const;

  /// A text as one CSV field: quoted, its quotes doubled, kept from being a formula.
  static std::string CSVField(const std::string& text);

  /// The header line and one line per experiment.
  void WriteCSV(std::ostream& out) const;
  /// Each measure's summary, the experiments without a plan or a validation, and the files that
  /// did not read with their reasons.
  std::string GetSummaryText() const;

  /// The lines listing the files that did not read; empty when all did.
  std::string GetUnreadText() const;

protected:
  vtkAcuvaneAccuracyReport() = default;
  ~vtkAcuvaneAccuracyReport() override = default;

private:
  vtkAcuvaneAccuracyReport(const vtkAcuvaneAccuracyReport&) = delete;
  void operator=(const vtkAcuvaneAccuracyReport&) = delete;

  /// Reads one experiment file; false with `reason` set when it does not read.
  static bool ReadExperiment(const std::string& path, Experiment& experiment, std::string& reason);
  std::string Folder;
  std::vector<Experiment> Experiments;
  std::vector<UnreadFile> UnreadFiles;
  std::string ErrorText;
};

#endif
