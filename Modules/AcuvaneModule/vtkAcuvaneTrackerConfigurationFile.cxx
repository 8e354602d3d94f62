/*
 * Reads and writes the configuration through one table that ties each key to a member, so an entry
 * added there takes part in both directions. Read splits off a line's key, looks it up and lets
 * the field found parse the value into this object, while Write hands the same table the whole
 * object.
 */
#include "vtkAcuvaneTrackerConfigurationFile.h"

#include "vtkAcuvaneKeyValueTable.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <set>

namespace
{
using Configuration = vtkAcuvaneTrackerConfigurationFile;

// A guard against garbage, far above any real line (a 16-number matrix written with full
// double precision needs about 400 characters).
const std::string::size_type MaximumLineLength = 64 * 1024;

const vtkAcuvaneKeyValueTable<Configuration>& Entries()
{
  using Field = vtkAcuvaneKeyValueField<Configuration>;
  static const vtkAcuvaneKeyValueTable<Configuration> table = {
    Field::Integer("NeedleToolPort", &Configuration::NeedleToolPort),
    Field::Integer("ReferenceBodyToolPort", &Configuration::ReferenceBodyToolPort),
    Field::Appended("TrackerToPhantomMatrix", &Configuration::TrackerToPhantomMatrix, 16),
    Field::Appended("PhantomToImageMatrix", &Configuration::PhantomToImageMatrix, 16),
    Field::WholeList("ToolTipOffset", &Configuration::ToolTipOffset, 3),
  };
  return table;
}
}

bool vtkAcuvaneTrackerConfigurationFile::Read(std::istream& in, std::vector<std::string>& problems)
{
  // A set counts a matrix once however many of its lines leave it whole. Keys are not taken out
  // again, so a later line that spoils the matrix adds a problem but leaves the result as it was.
  std::set<std::string> wholeMatrices;
  std::string line;
  while (vtkAcuvaneKeyValueFile::ReadLine(in, line, MaximumLineLength))
  {
    std::string key, value;
    vtkAcuvaneKeyValueFile::SplitLine(line, key, value);
    // Empty lines and lines that start with '=' carry nothing.
    if (key.empty())
    {
      continue;
    }
    const auto* field = Entries().Find(key);
    if (!field)
    {
      problems.push_back("Attribute name " + key + " is not defined.");
      continue;
    }
    const bool whole = field->Read(*this, value);
    // A port or offset value that does not parse ends here: no message, and no effect on the
    // result.
    if (field->GetKind() != vtkAcuvaneKeyValueKind::Appended)
    {
      continue;
    }
    if (whole)
    {
      wholeMatrices.insert(key);
    }
    else
    {
      problems.push_back(key + " field in configuration file could not be loaded correctly.");
    }
  }
  // The number required comes from the table, now 2, so another Appended entry would become
  // mandatory too.
  const auto matrices = std::count_if(Entries().begin(), Entries().end(),
    [](const auto& field) { return field.GetKind() == vtkAcuvaneKeyValueKind::Appended; });
  return static_cast<std::size_t>(matrices) == wholeMatrices.size();
}

void vtkAcuvaneTrackerConfigurationFile::Write(std::ostream& out)
{
  Entries().Write(out, *this, "", "");
}
