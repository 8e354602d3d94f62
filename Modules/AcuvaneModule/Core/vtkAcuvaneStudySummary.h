/// vtkAcuvaneStudySummary groups the experiments of an accuracy report by study fields and
/// summarizes each measure per group (vtkAcuvaneStudyStatistics): the rows of
/// `accuracy-summary.csv`, the hit rate at a tolerance and the paired differences of two groups.
/// `acuvane-report DIR --group-by Condition --tolerance 2.7 --pair-by Target` and the Help
/// menu's "Accuracy report..." set it up; vtkAcuvaneAccuracyFigure draws its groups.
///
/// Contracts:
/// - Without grouping fields there is one group, "all". An experiment without a value of a
///   grouping field groups as "unspecified". Groups are in byte order of their names; a name of
///   several fields joins their values with " / ".
/// - Hits count the target error at or below the tolerance (mm); no tolerance (NaN, the
///   default) gives no hit rate.
/// - Pairing needs exactly two groups; the differences are the first group's minus the
///   second's, per value of the pairing field found in both (a value several experiments of a
///   group share takes their mean). A pairing field without a value pairs nothing.
/// - The report is referenced, not copied: it must not be read again while the summary is used.
#ifndef vtkAcuvaneStudySummary_h
#define vtkAcuvaneStudySummary_h

#include "vtkAcuvaneStudyStatistics.h" // for Summary and Pair

#include <vtkObject.h>
#include <vtkSmartPointer.h> // for the report

#include <iosfwd>
#include <limits>
#include <string>
#include <vector>

class vtkAcuvaneAccuracyReport;

class vtkAcuvaneStudySummary : public vtkObject
{
public:
  static vtkAcuvaneStudySummary* New();
  vtkTypeMacro(vtkAcuvaneStudySummary, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  static constexpr const char* CSVFileName = "accuracy-summary.csv";
  static constexpr const char* Unspecified = "unspecified";

  ///@{
  /// The report summarized (referenced); null by default.
  void SetReport(vtkAcuvaneAccuracyReport* report);
  vtkAcuvaneAccuracyReport* GetReport();
  ///@}

  /// The grouping fields (vtkAcuvaneAccuracyReport::StudyField), none by default. False, with
  /// `error` set and nothing changed, for a text that does not name fields: "Condition" or
  /// "Condition,Operator" in any case, each field once.
  bool SetGroupBy(const std::string& fields, std::string& error);
  const std::vector<int>& GetGroupBy() const { return this->GroupBy; }
  ///@{
  /// The tolerance (mm) of a hit; NaN (no hit rate) by default.
  vtkSetMacro(Tolerance, double);
  vtkGetMacro(Tolerance, double);
  ///@}
  /// The pairing field, -1 (none) by default; false with `error` for a name that is no field.
  bool SetPairBy(const std::string& field, std::string& error);
  int GetPairBy() const { return this->PairBy; }

  struct Group
  {
    std::string Name;
    /// Rows of the report's experiments.
    std::vector<size_t> Rows;
  };
  /// The groups of the report's experiments now, as the class comment says.
  std::vector<Group> GetGroups() const;
  vtkAcuvaneStudyStatistics::Summary Summarize(const Group& group, int measure) const;
  vtkAcuvaneStudyStatistics::HitRate CountHits(const Group& group) const;
  /// The paired differences of a measure; empty unless there are two groups and a pairing
  /// field.
  std::vector<vtkAcuvaneStudyStatistics::Pair> PairedDifferences(int measure) const;
  /// "freehand - overlay", the name of the paired differences; empty without two groups.
  std::string GetPairName() const;

  /// One row per group and measure (and per measure of the paired differences): the group,
  /// the measure's column name, n, mean, SD, median, quartiles, minimum, maximum, and with a
  /// tolerance its hits on the target error's rows.
  void WriteCSV(std::ostream& out) const;
  /// The groups' target and lateral errors, the hit rates and the paired differences, as lines
  /// for the operator; empty with a single group, no tolerance and no pairing.
  std::string GetText() const;

protected:
  vtkAcuvaneStudySummary() = default;
  ~vtkAcuvaneStudySummary() override = default;

private:
  vtkAcuvaneStudySummary(const vtkAcuvaneStudySummary&) = delete;
  void operator=(const vtkAcuvaneStudySummary&) = delete;

  vtkSmartPointer<vtkAcuvaneAccuracyReport> Report;
  std::vector<int> GroupBy;
  double Tolerance = std::numeric_limits<double>::quiet_NaN();
  int PairBy = -1;
};

#endif
