/// vtkAcuvaneAccuracyReport gathers the experiment files of one folder for researchers: one row
/// per experiment that reads (entry and target error, planned and achieved insertion angle and
/// depth, the four step times), the files that do not read with the reason, and for each
/// measure its summary (n, mean +- SD, maximum). It writes the rows as CSV and the summary as
/// text; vtkAcuvaneAccuracyFigure draws them and vtkAcuvaneAccuracyReportFiles writes both
/// (`acuvane-report DIR` and the Help menu's "Accuracy report...").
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
/// - The summary names the version that made the report; the CSV's last column the version
///   that wrote each experiment file.
/// - The CSV quotes every file name and version, doubling its quotes, so no name can break or
///   add a row;
///   a name a spreadsheet would take for a formula (starting with =, +, -, @, a tab or a
///   carriage return) gets a leading apostrophe.
#ifndef vtkAcuvaneAccuracyReport_h
#define vtkAcuvaneAccuracyReport_h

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
    NumberOfMeasures
  };

  struct Experiment
  {
    /// The name within the folder.
    std::string FileName;
    double Values[NumberOfMeasures];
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

  struct Summary
  {
    int Count = 0;
    /// NaN without values; the standard deviation (of a sample) also with one value.
    double Mean;
    double StandardDeviation;
    double Maximum;
  };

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

  Summary Summarize(int measure) const;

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
