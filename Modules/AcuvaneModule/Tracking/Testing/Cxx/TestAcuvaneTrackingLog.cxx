// The tracking log: its header, one line per pose, replace and append, the buffered lines
// written out once a second, and a file that cannot be written.
#include "AcuvaneTestSupport.h"
#include "vtkAcuvaneTrackingLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace
{
const double Entry[3] = { 1, 2, 3 };
const double Target[3] = { 4.5, -5, 6.25 };
}

TEST(TrackingLog, AHeaderThenOneLinePerPoseReplacingOrAppending)
{
  AcuvaneTempDir folder("tracking-log");
  const std::string file = folder.Path + "/needle log.dat";
  // Contents from before, which Replace has to remove.
  AcuvaneWriteFile(file, "old contents\n");
  const std::string header =
    // columns; the configuration file; the plan's entry and target, RAS mm
    "# seconds R(mm) A(mm) S(mm); tracker configuration: /data/tracker.cfg; "
    "plan entry (1.000, 2.000, 3.000) target (4.500, -5.000, 6.250)\n";

  vtkAcuvaneTrackingLog log;
  ASSERT_TRUE(log.Start(file, vtkAcuvaneTrackingLog::Replace, "/data/tracker.cfg", Entry, Target))
    << log.GetError();
  EXPECT_TRUE(log.IsLogging());
  // Values are rounded to three decimals: 0.0125 becomes 0.013, 10.1234 becomes 10.123, and
  // -0.0004 becomes -0.000, keeping its sign.
  const double tip[3] = { 10.1234, -0.0004, 123456.5 };
  ASSERT_TRUE(log.Write(0.0125, tip));
  ASSERT_TRUE(log.Write(1.5, Target));
  ASSERT_TRUE(log.Stop());
  EXPECT_FALSE(log.IsLogging());
  const std::string first = header + "0.013 10.123 -0.000 123456.500\n" + // seconds, R, A, S
    "1.500 4.500 -5.000 6.250\n";
  EXPECT_EQ(AcuvaneReadFile(file), first);

  // Append keeps the earlier lines and writes a header of its own behind them, so each run in the
  // file names its configuration and plan; an empty configuration path reads as "none".
  ASSERT_TRUE(log.Start(file, vtkAcuvaneTrackingLog::Append, "", Entry, Target));
  ASSERT_TRUE(log.Write(2.0, tip));
  ASSERT_TRUE(log.Stop());
  EXPECT_EQ(AcuvaneReadFile(file),
    first + "# seconds R(mm) A(mm) S(mm); tracker configuration: none; "
            "plan entry (1.000, 2.000, 3.000) target (4.500, -5.000, 6.250)\n" +
      "2.000 10.123 -0.000 123456.500\n");
  EXPECT_FALSE(log.Write(3.0, tip)) << "not logging";
}

TEST(TrackingLog, BufferedLinesReachTheFileWithinASecond)
{
  AcuvaneTempDir folder("tracking-log");
  const std::string file = folder.Path + "/log.dat";
  vtkAcuvaneTrackingLog log;
  ASSERT_TRUE(log.Start(file, vtkAcuvaneTrackingLog::Replace, "", Entry, Target));
  ASSERT_TRUE(log.Write(0.5, Entry));
  // Reads the file while the log still has it open; the line was accepted by Write but must not
  // have reached the file yet.
  EXPECT_EQ(AcuvaneReadFile(file).find("0.500 1.000"), std::string::npos) << "still buffered";
  // Just over the one-second interval, so FlushIfDue has to write the line although no further
  // pose arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(1050));
  ASSERT_TRUE(log.FlushIfDue());
  EXPECT_NE(AcuvaneReadFile(file).find("0.500 1.000 2.000 3.000\n"), std::string::npos);
}

TEST(TrackingLog, AFileThatCannotBeWrittenIsRefusedWithTheReason)
{
  AcuvaneTempDir folder("tracking-log");
  vtkAcuvaneTrackingLog log;
  for (auto mode : { vtkAcuvaneTrackingLog::Replace, vtkAcuvaneTrackingLog::Append })
  {
    // A folder cannot be opened as a file, and the second path lies in a folder that does not
    // exist; both fail in either mode, and the error has to name the path.
    for (const std::string& file : { folder.Path, folder.Path + "/missing/log.dat" })
    {
      SCOPED_TRACE(file);
      EXPECT_FALSE(log.Start(file, mode, "", Entry, Target));
      EXPECT_FALSE(log.IsLogging());
      EXPECT_NE(log.GetError().find(file), std::string::npos) << log.GetError();
    }
  }
}
