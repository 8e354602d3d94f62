/*
 * Drives vtkInputFile's three entry points with one size limit: Check returns a reason or an empty
 * string, Read returns a status with the reason beside it, and ReadChosen returns a bool with a
 * full message. The cases cover entries that are no regular files, files at and just over the
 * limit, and missing names. Failed reads must also leave the contents empty.
 */
#include "AcuvaneFileChecks.h"
#include "AcuvaneTestSupport.h"
#include "vtkInputFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// 1048576 bytes, inclusive: a file of exactly Bound bytes is read, one of Bound + 1 is refused.
constexpr uintmax_t Bound = 1 << 20;
}

TEST(InputFile, RefusesWhatIsNoRegularFileUnreadAndWithoutWaiting)
{
  AcuvaneTempDir dir("input-file");
  for (const AcuvaneNonFile& c : AcuvaneNonFiles(dir.Path, Bound))
  {
    SCOPED_TRACE(c.Label);
    // Made inside the loop, so each case has its own watchdog, labelled with what was being read.
    AcuvaneWatchdog watchdog("reading " + c.Label, 20);
    EXPECT_EQ(vtkInputFile::Check(c.Path.c_str(), Bound, vtkInputFile::FoldersRefused), c.Says);
    // Filled beforehand so that the empty string expected below proves Read cleared it.
    std::string contents = "left over";
    std::string why;
    EXPECT_EQ(vtkInputFile::Read(c.Path.c_str(), Bound, contents, why), vtkInputFile::Refused);
    EXPECT_EQ(why, c.Says);
    EXPECT_EQ(contents, "");
  }
}

TEST(InputFile, ReadsARegularFileWholeAndTellsAMissingOne)
{
  AcuvaneTempDir dir("input-file");
  const std::string full = AcuvaneWriteFile(dir.Path + "/full", std::string(Bound, 'x'));
  std::string contents;
  std::string why;
  EXPECT_EQ(vtkInputFile::Read(full.c_str(), Bound, contents, why), vtkInputFile::Accepted);
  EXPECT_EQ(contents.size(), Bound);
  EXPECT_EQ(vtkInputFile::Check(full.c_str(), Bound, vtkInputFile::FoldersRefused), "");

  // A folder only where one is asked for.
  EXPECT_EQ(vtkInputFile::Check(dir.Path.c_str(), Bound, vtkInputFile::FoldersAccepted), "");

  // On the first round contents still holds the full file read above, so the check for empty is a
  // real one.
  for (const char* missing : { "", "/nonexistent/file" })
  {
    SCOPED_TRACE(missing);
    EXPECT_EQ(vtkInputFile::Read(missing, Bound, contents, why), vtkInputFile::Missing);
    EXPECT_EQ(why, "No such file or directory");
    EXPECT_EQ(contents, "");
  }
  EXPECT_EQ(vtkInputFile::Read(nullptr, Bound, contents, why), vtkInputFile::Missing);
}

TEST(InputFile, AChosenFileIsReadOrRefusedInTheOperatorsWords)
{
  AcuvaneTempDir dir("input-file");
  const std::string file = AcuvaneWriteFile(dir.Path + "/plan 1.xml", "abc");
  std::string contents, message;
  EXPECT_TRUE(vtkInputFile::ReadChosen(file.c_str(), Bound, contents, message));
  EXPECT_EQ(contents, "abc");
  // Null and empty names share a message, with nothing between "Cannot read " and the colon.
  const struct
  {
    const char* Path;
    std::string Message;
  } cases[] = {
    { nullptr, "Cannot read : no file name given" },
    { "", "Cannot read : no file name given" },
    { "/nonexistent/plan.xml", "Cannot read /nonexistent/plan.xml: No such file or directory" },
    { dir.Path.c_str(), "Cannot read " + dir.Path + ": Is a directory" },
  };
  for (const auto& c : cases)
  {
    // Refilled on each round, because the call before has emptied it.
    contents = "left over";
    EXPECT_FALSE(vtkInputFile::ReadChosen(c.Path, Bound, contents, message));
    EXPECT_EQ(message, c.Message);
    EXPECT_EQ(contents, "");
  }
  // One byte over the limit. The expected reason comes from TooLarge itself, so its wording is not
  // fixed here.
  const std::string large = AcuvaneWriteFile(dir.Path + "/large", std::string(Bound + 1, 'x'));
  EXPECT_FALSE(vtkInputFile::ReadChosen(large.c_str(), Bound, contents, message));
  EXPECT_EQ(message, "Cannot read " + large + ": " + vtkInputFile::TooLarge(Bound));
}
