/*
 * Reads and writes the tracker configuration through one table that ties each key to the member it
 * fills, so both directions share their keys. Read goes line by line and records which matrices
 * became whole; GetIncompleteMatrices holds that record against the table, and Read succeeds when
 * nothing is left over. ReadIntoNode reads into a temporary object first and touches the node only
 * after that success.
 */
#include "vtkAcuvaneTrackerConfigurationFile.h"

#include "vtkInputFile.h"
#include "vtkAcuvaneKeyValueFile.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkMatrix4x4.h>
#include <vtkNew.h>

#include "vtkAcuvaneKeyValueTable.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <set>

namespace
{
using Configuration = vtkAcuvaneTrackerConfigurationFile;

const vtkAcuvaneKeyValueTable<Configuration>& Entries()
{
  using Field = vtkAcuvaneKeyValueField<Configuration>;
  // An entry added here is both read and written, and one of the Appended kind also becomes
  // required, because GetIncompleteMatrices asks for each of that kind.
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
  this->WholeMatrices.clear();
  this->LongLineNumber = 0;
  std::size_t reported = 0, unreported = 0;
  auto report = [&problems, &reported, &unreported](const std::string& problem) {
    // With 13 problems the first 10 get their own message and the last line says "... and 3 more
    // problems."
    if (reported < MaximumReportedProblems)
    {
      problems.push_back(problem);
      ++reported;
    }
    else
    {
      ++unreported;
    }
  };
  std::string line;
  std::size_t number = 0;
  while (vtkAcuvaneKeyValueFile::ReadLine(in, line))
  {
    ++number;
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
      report("Attribute name " + key + " is not defined.");
      continue;
    }
    const bool whole = field->Read(*this, value);
    // Port and offset lines that do not parse pass without a message; just the matrices are
    // reported and required.
    if (field->GetKind() != vtkAcuvaneKeyValueKind::Appended)
    {
      continue;
    }
    if (whole)
    {
      // The key stays in the set even if a later line adds numbers. A matrix spread over four
      // lines of four numbers is reported three times and still ends up whole.
      this->WholeMatrices.insert(key);
    }
    else
    {
      report(key + " field in configuration file could not be loaded correctly.");
    }
  }
  // A stream that is still good did not reach its end, so ReadLine stopped at an overlong line.
  // The loop did not count that line, hence the + 1.
  if (in.good())
  {
    this->LongLineNumber = number + 1;
    std::string reason = vtkAcuvaneKeyValueFile::LongLineReason(this->LongLineNumber);
    // The reason is worded to follow a file name, as in ReadIntoNode; here it opens the message
    // and needs a capital, so it has to begin with that letter.
    reason[0] = 'L';
    report(reason + ": reading stopped there.");
  }
  if (unreported)
  {
    problems.push_back("... and " + std::to_string(unreported) + " more problems.");
  }
  return this->GetIncompleteMatrices().empty();
}

std::vector<std::string> vtkAcuvaneTrackerConfigurationFile::GetIncompleteMatrices() const
{
  std::vector<std::string> incomplete;
  for (const auto& field : Entries())
  {
    if (field.GetKind() == vtkAcuvaneKeyValueKind::Appended &&
      !this->WholeMatrices.count(field.GetKey()))
    {
      incomplete.push_back(field.GetKey());
    }
  }
  return incomplete;
}

void vtkAcuvaneTrackerConfigurationFile::Write(std::ostream& out)
{
  Entries().Write(out, *this, "", "");
}

bool vtkAcuvaneTrackerConfigurationFile::ReadIntoNode(std::istream& in, const char* fileName,
  vtkSCNXAcuvaneModuleNode* node, std::vector<std::string>& messages)
{
  vtkAcuvaneTrackerConfigurationFile configuration;
  const bool complete = configuration.Read(in, messages);
  if (fileName && !complete)
  {
    std::string missing;
    for (const std::string& key : configuration.GetIncompleteMatrices())
    {
      missing += (missing.empty() ? "" : " and ") + key;
    }
    const std::size_t longLine = configuration.GetLongLineNumber();
    // The long line is named before the missing matrices, since it ended the reading and their
    // lines may come after it.
    messages.push_back(vtkInputFile::Refusal(fileName,
      longLine ? vtkAcuvaneKeyValueFile::LongLineReason(longLine) : "it has no whole " + missing));
  }
  if (fileName && !node)
  {
    messages.push_back(std::string("ReadConfigFile: no parameter node to read ") + fileName +
      " into");
  }
  if (!complete || !node)
  {
    return false;
  }
  node->SetNeedleToolPort(configuration.NeedleToolPort);
  node->SetReferenceBodyToolPort(configuration.ReferenceBodyToolPort);
  node->SetToolTipOffset(configuration.ToolTipOffset);
  vtkNew<vtkMatrix4x4> matrix;
  // DeepCopy takes 16 numbers from the bare pointer; the check of complete above ensures that both
  // vectors hold at least that many.
  matrix->DeepCopy(configuration.TrackerToPhantomMatrix.data());
  node->SetTrackerToPhantomMatrix(matrix);
  matrix->DeepCopy(configuration.PhantomToImageMatrix.data());
  node->SetPhantomToImageRASMatrix(matrix);
  return true;
}
