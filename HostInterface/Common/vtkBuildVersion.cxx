/*
 * Returns two build-time constants and joins them, leaving out the bracketed part when the commit
 * is empty.
 */
#include "vtkBuildVersion.h"

#include "vtkBuildVersionCommit.h" // ACUVANE_GIT_COMMIT, written at build time

std::string vtkBuildVersion::GetNumber()
{
  return ACUVANE_VERSION;
}

std::string vtkBuildVersion::GetCommit()
{
  return ACUVANE_GIT_COMMIT;
}

std::string vtkBuildVersion::GetDescription()
{
  const std::string commit = GetCommit();
  return commit.empty() ? GetNumber() : GetNumber() + " (commit " + commit + ")";
}
