/*
 * Groups the report's experiments by chosen study fields and renders their statistics as CSV or as
 * text for reading. GetGroups works the groups out anew on each call, and both writers pass them
 * to Summarize and CountHits, which fetch the values from the report. Pairing takes effect only
 * with a pairing field set and exactly two groups. A finite Tolerance switches the hit figures on
 * in both outputs. Statistics are left to vtkAcuvaneStudyStatistics, so gaps in the values are
 * dropped there, not here.
 */
#include "vtkAcuvaneStudySummary.h"

#include "vtkAcuvaneAccuracyReport.h"

#include <vtkObjectFactory.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <locale>
#include <map>
#include <sstream>

vtkObjectFactoryNewMacro(vtkAcuvaneStudySummary);
vtkCxxSetSmartPointerMacro(vtkAcuvaneStudySummary, Report, vtkAcuvaneAccuracyReport);

namespace
{
using Report = vtkAcuvaneAccuracyReport;
using Statistics = vtkAcuvaneStudyStatistics;

// The measures the text gives per group; the CSV has them all.
const struct
{
  int Measure;
  const char* Name;
} TextMeasures[] = { { Report::TargetError, "target error" },
  { Report::LateralError, "lateral error" } };

std::string Fixed(double value)
{
  if (!std::isfinite(value))
  {
    return "n/a";
  }
  char text[64];
  std::snprintf(text, sizeof(text), "%.2f", value);
  return text;
}

// Splits "a,b" at commas, each part without surrounding blanks.
std::vector<std::string> SplitList(const std::string& text)
{
  // There is always at least one part: empty text gives one empty part, and "a,,b" keeps its empty
  // middle. SetGroupBy looks these up like any other name. Only spaces are trimmed, not tabs.
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (true)
  {
    const std::string::size_type comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? comma : comma - start);
    const auto first = part.find_first_not_of(' ');
    part = first == std::string::npos
      ? ""
      : part.substr(first, part.find_last_not_of(' ') + 1 - first);
    parts.push_back(part);
    if (comma == std::string::npos)
    {
      return parts;
    }
    start = comma + 1;
  }
}

std::string FieldList()
{
  std::string names;
  for (int field = 0; field < Report::NumberOfStudyFields; ++field)
  {
    names += std::string(field ? ", " : "") + Report::GetStudyFieldName(field);
  }
  return names;
}

std::string Describe(const Statistics::Summary& s)
{
  return "median " + Fixed(s.Median) + " (quartiles " + Fixed(s.FirstQuartile) + " to " +
    Fixed(s.ThirdQuartile) + "), mean " + Fixed(s.Mean) + " +- " + Fixed(s.StandardDeviation) +
    " (n " + std::to_string(s.Count) + ")";
}
}

vtkAcuvaneAccuracyReport* vtkAcuvaneStudySummary::GetReport()
{
  return this->Report;
}

bool vtkAcuvaneStudySummary::SetGroupBy(const std::string& fields, std::string& error)
{
  // The list is built apart and stored after every name has passed, so a refused call leaves the
  // previous grouping in force. The order of the names is kept and sets the order of the parts in
  // a group's name.
  std::vector<int> groupBy;
  for (const std::string& name : SplitList(fields))
  {
    const int field = Report::FindStudyField(name);
    if (field < 0)
    {
      error = "\"" + name + "\" is no study field; the fields are " + FieldList();
      return false;
    }
    // Field indices are compared, not the text typed.
    if (std::find(groupBy.begin(), groupBy.end(), field) != groupBy.end())
    {
      error = std::string("the study field ") + Report::GetStudyFieldName(field) +
        " is named twice";
      return false;
    }
    groupBy.push_back(field);
  }
  this->GroupBy = groupBy;
  this->Modified();
  return true;
}

bool vtkAcuvaneStudySummary::SetPairBy(const std::string& name, std::string& error)
{
  const int field = Report::FindStudyField(name);
  if (field < 0)
  {
    error = "\"" + name + "\" is no study field; the fields are " + FieldList();
    return false;
  }
  // The index is stored only when it was found; a negative PairBy means that no pairing is asked
  // for.
  this->PairBy = field;
  this->Modified();
  return true;
}

std::vector<vtkAcuvaneStudySummary::Group> vtkAcuvaneStudySummary::GetGroups() const
{
  // The map joins rows with equal names and puts the groups in byte order of those names, which
  // also decides which of two groups comes first in a difference. Rows within a group keep the
  // report's order. A group exists only once a row falls into it, so a report without experiments
  // gives no groups, not an empty "all".
  std::map<std::string, std::vector<size_t>> rows;
  if (!this->Report)
  {
    return {};
  }
  const auto& experiments = this->Report->GetExperiments();
  for (size_t row = 0; row < experiments.size(); ++row)
  {
    std::string name = this->GroupBy.empty() ? "all" : "";
    for (size_t i = 0; i < this->GroupBy.size(); ++i)
    {
      const std::string& value = experiments[row].Study[this->GroupBy[i]];
      name += (i ? " / " : "") + (value.empty() ? std::string(Unspecified) : value);
    }
    rows[name].push_back(row);
  }
  std::vector<Group> groups;
  for (auto& group : rows)
  {
    groups.push_back({ group.first, group.second });
  }
  return groups;
}

vtkAcuvaneStudyStatistics::Summary vtkAcuvaneStudySummary::Summarize(
  const Group& group, int measure) const
{
  // The report must be set, and the group's rows are indices into it, so a group has to come from
  // GetGroups on the report as it stands now.
  return Statistics::Describe(this->Report->GetValues(measure, group.Rows));
}

vtkAcuvaneStudyStatistics::HitRate vtkAcuvaneStudySummary::CountHits(const Group& group) const
{
  return Statistics::CountHits(
    this->Report->GetValues(Report::TargetError, group.Rows), this->Tolerance);
}

std::string vtkAcuvaneStudySummary::GetPairName() const
{
  const std::vector<Group> groups = this->GetGroups();
  // Groups "guided" and "freehand" sort as "freehand - guided", so a negative difference means
  // that the freehand value is the smaller one.
  return groups.size() == 2 ? groups[0].Name + " - " + groups[1].Name : std::string();
}

std::vector<vtkAcuvaneStudyStatistics::Pair> vtkAcuvaneStudySummary::PairedDifferences(
  int measure) const
{
  const std::vector<Group> groups = this->GetGroups();
  if (groups.size() != 2 || this->PairBy < 0)
  {
    return {};
  }
  Statistics::KeyedValues sides[2];
  for (int side = 0; side < 2; ++side)
  {
    for (const size_t row : groups[side].Rows)
    {
      const Report::Experiment& experiment = this->Report->GetExperiments()[row];
      const std::string& key = experiment.Study[this->PairBy];
      // Experiments without a key are left out; otherwise all of them would share the empty key
      // and be averaged into one false pair.
      if (!key.empty())
      {
        sides[side].emplace_back(key, experiment.Values[measure]);
      }
    }
  }
  return Statistics::PairedDifferences(sides[0], sides[1]);
}

void vtkAcuvaneStudySummary::WriteCSV(std::ostream& out) const
{
  std::ostringstream text;
  // The classic locale keeps the decimal point and leaves out digit grouping. A locale with
  // decimal commas would split one number over two columns. Building the text in a stream of its
  // own also leaves the caller's stream settings alone.
  text.imbue(std::locale::classic());
  text.precision(6);
  const bool hits = std::isfinite(this->Tolerance);
  // Without grouping fields there is still one name column, headed "group".
  const size_t nameColumns = std::max<size_t>(1, this->GroupBy.size());
  if (this->GroupBy.empty())
  {
    text << "group";
  }
  for (size_t i = 0; i < this->GroupBy.size(); ++i)
  {
    text << (i ? "," : "") << Report::GetStudyFieldName(this->GroupBy[i]);
  }
  text << ",measure,n,mean,sd,median,q1,q3,min,max";
  if (hits)
  {
    text << ",tolerance_mm,hits,hit_n";
  }
  text << "\n";
  const auto number = [&text](double value) {
    // The comma is written even when the value is not finite, so a gap becomes an empty cell and
    // the later columns stay in place.
    text << ",";
    if (std::isfinite(value))
    {
      text << value;
    }
  };
  const auto row = [&](const std::vector<std::string>& names, int measure,
                     const Statistics::Summary& s, const Statistics::HitRate* rate) {
    for (size_t i = 0; i < nameColumns; ++i)
    {
      // Rows with fewer names than columns are padded: a paired row has one name, so with three
      // grouping fields two empty cells follow it.
      text << (i ? "," : "") << Report::CSVField(i < names.size() ? names[i] : "");
    }
    text << "," << Report::GetColumnName(measure) << "," << s.Count;
    for (const double value : { s.Mean, s.StandardDeviation, s.Median, s.FirstQuartile,
           s.ThirdQuartile, s.Minimum, s.Maximum })
    {
      number(value);
    }
    if (hits)
    {
      text << ",";
      if (rate)
      {
        text << this->Tolerance << "," << rate->Hits << "," << rate->Count;
      }
      else
      {
        // Together with the comma written above, these leave three empty cells under the three hit
        // columns.
        text << ",,";
      }
    }
    text << "\n";
  };
  for (const Group& group : this->GetGroups())
  {
    // The group's own values, one per field, as the header names them.
    std::vector<std::string> names;
    // The values are read from the group's first row because the joined name holds them all in one
    // string, while the header has a column for each field.
    if (!group.Rows.empty() && !this->GroupBy.empty())
    {
      const Report::Experiment& first = this->Report->GetExperiments()[group.Rows.front()];
      for (const int field : this->GroupBy)
      {
        names.push_back(first.Study[field].empty() ? Unspecified : first.Study[field]);
      }
    }
    else
    {
      names.push_back(group.Name);
    }
    // Hits are judged on the target error alone, so the rate is counted once per group and passed
    // only to that measure's row.
    const Statistics::HitRate rate = this->CountHits(group);
    for (int measure = 0; measure < Report::NumberOfMeasures; ++measure)
    {
      row(names, measure, this->Summarize(group, measure),
        measure == Report::TargetError ? &rate : nullptr);
    }
  }
  const std::string pairName = this->GetPairName();
  // The pair name is empty unless there are exactly two groups, so the loop then writes no paired
  // rows.
  for (int measure = 0; measure < Report::NumberOfMeasures && this->PairBy >= 0 &&
       !pairName.empty();
       ++measure)
  {
    std::vector<double> differences;
    for (const Statistics::Pair& pair : this->PairedDifferences(measure))
    {
      differences.push_back(pair.Difference);
    }
    // This row is written even when no key matched, with a count of 0 and empty statistics. A
    // paired row has no hit rate, hence the null.
    row({ pairName + " (paired by " + Report::GetStudyFieldName(this->PairBy) + ")" }, measure,
      Statistics::Describe(differences), nullptr);
  }
  out << text.str();
}

std::string vtkAcuvaneStudySummary::GetText() const
{
  if (!this->Report)
  {
    return std::string();
  }
  const std::vector<Group> groups = this->GetGroups();
  const bool hits = std::isfinite(this->Tolerance);
  std::ostringstream text;
  // With neither grouping nor tolerance the group section is left out, and without a pairing field
  // the whole text is empty.
  if (!this->GroupBy.empty() || hits)
  {
    std::string fields;
    for (const int field : this->GroupBy)
    {
      fields += (fields.empty() ? "" : ", ") + std::string(Report::GetStudyFieldName(field));
    }
    text << (fields.empty() ? std::string("All experiments") : "Grouped by " + fields)
         << (hits ? ", hits at a target error of at most " + Fixed(this->Tolerance) + " mm" : "")
         << ":\n";
    for (const Group& group : groups)
    {
      text << "  " << group.Name << ": " << group.Rows.size()
           << (group.Rows.size() == 1 ? " experiment" : " experiments");
      for (const auto& measure : TextMeasures)
      {
        text << "; " << measure.Name << " " << Describe(this->Summarize(group, measure.Measure));
      }
      if (hits)
      {
        text << "; " << this->CountHits(group).GetText();
      }
      text << "\n";
    }
  }
  if (this->PairBy >= 0)
  {
    const std::string field = Report::GetStudyFieldName(this->PairBy);
    // The CSV silently omits the pairing in this case; the text tells the reader how many groups
    // there are instead.
    if (groups.size() != 2)
    {
      text << "Paired by " << field << ": needs two groups, there "
           << (groups.size() == 1 ? "is 1" : "are " + std::to_string(groups.size())) << "\n";
    }
    else
    {
      text << "Paired by " << field << ", " << this->GetPairName() << ":\n";
      for (const auto& measure : TextMeasures)
      {
        std::vector<double> differences;
        text << "  " << measure.Name << ":";
        for (const Statistics::Pair& pair : this->PairedDifferences(measure.Measure))
        {
          // Each difference ends in a comma because the median follows on the same line: 0.50 for
          // A and -0.20 for B read "A 0.50, B -0.20, median 0.15 (n 2)".
          text << " " << pair.Key << " " << Fixed(pair.Difference) << ",";
          differences.push_back(pair.Difference);
        }
        const Statistics::Summary s = Statistics::Describe(differences);
        text << (differences.empty() ? " no pair" : " median " + Fixed(s.Median)) << " (n "
             << s.Count << ")\n";
      }
    }
  }
  return text.str();
}

void vtkAcuvaneStudySummary::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Report: " << this->Report.GetPointer() << "\n";
  os << indent << "GroupBy: " << this->GroupBy.size() << " fields\n";
  os << indent << "Tolerance: " << this->Tolerance << "\n";
  os << indent << "PairBy: " << this->PairBy << "\n";
}
