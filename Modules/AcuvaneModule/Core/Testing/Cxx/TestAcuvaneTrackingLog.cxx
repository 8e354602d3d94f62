// The tracking log: its header, one line per pose, replace and append, the buffered lines
// written out once a second, and files that cannot or must not be written.
#include "AcuvaneTestSupport.h"
#include "vtkAcuvaneTrackingLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const double Entry[3] = { 1, 2, 3 };
const double Target[3] = { 4.5, -5, 6.25 };
}

TEST(AcuvaneTrackingLog, AHeaderThenOneLinePerPoseReplacingOrAppending)
{
  AcuvaneTempDir folder("tracking-log");
  const std::string file = folder.Path + "/needle log.dat";
  AcuvaneWriteFile(file, "old contents\n");
  const std::string header =
    // columns; the configuration file; the plan's entry and target, RAS mm
    "# seconds R(mm) A(mm) S(mm); tracker configuration: /data/tracker.cfg; "
    "plan entry (1.000, 2.000, 3.000) target (4.500, -5.000, 6.250)\n";

  vtkAcuvaneTrackingLog log;
  ASSERT_TRUE(log.Start(file, vtkAcuvaneTrackingLog::Replace, "/data/tracker.cfg", Entry, Target))
    << log.GetError();
  EXPECT_TRUE(log.IsLogging());
  const double tip[3] = { 10.1234, -0.0004, 123456.5 };
  ASSERT_TRUE(log.Write(0.0125, tip));
  ASSERT_TRUE(log.Write(1.5, Target));
  ASSERT_TRUE(log.Stop());
  EXPECT_FALSE(log.IsLogging());
  const std::string first = header + "0.013 10.123 -0.000 123456.500\n" + // seconds, R, A, S
    "1.500 4.500 -5.000 6.250\n";
  EXPECT_EQ(AcuvaneReadFile(file), first);

  ASSERT_TRUE(log.Start(file, vtkAcuvaneTrackingLog::Append, "", Entry, Target));
  ASSERT_TRUE(log.Write(2.0, tip));
  ASSERT_TRUE(log.Stop());
  EXPECT_EQ(AcuvaneReadFile(file),
    first + "# seconds R(mm) A(mm) S(mm); tracker configuration: none; "
            "plan entry (1.000, 2.000, 3.000) target (4.500, -5.000, 6.250)\n" +
      "2.000 10.123 -0.000 123456.500\n");
  EXPECT_FALSE(log.Write(3.0, tip)) << "not logging";
}

TEST(AcuvaneTrackingLog, BufferedLinesReachTheFileWithinASecond)
{
  AcuvaneTempDir folder("tracking-log");
  const std::string file = folder.Path + "/log.dat";
  vtkAcuvaneTrackingLog log;
  ASSERT_TRUE(log.Start(file, vtkAcuvaneTrackingLog::Replace, "", Entry, Target));
  ASSERT_TRUE(log.Write(0.5, Entry));
  EXPECT_EQ(AcuvaneReadFile(file).find("0.500 1.000"), std::string::npos) << "still buffered";
  std::this_thread::sleep_for(std::chrono::milliseconds(1050));
  ASSERT_TRUE(log.FlushIfDue());
  EXPECT_NE(AcuvaneReadFile(file).find("0.500 1.000 2.000 3.000\n"), std::string::npos);
}

TEST(AcuvaneTrackingLog, AFileThatCannotBeWrittenIsRefusedWithTheReason)
{
  AcuvaneTempDir folder("tracking-log");
  vtkAcuvaneTrackingLog log;
  for (auto mode : { vtkAcuvaneTrackingLog::Replace, vtkAcuvaneTrackingLog::Append })
  {
    for (const std::string& file : { folder.Path, folder.Path + "/missing/log.dat" })
    {
      SCOPED_TRACE(file);
      EXPECT_FALSE(log.Start(file, mode, "", Entry, Target));
      EXPECT_FALSE(log.IsLogging());
      EXPECT_NE(log.GetError().find(file), std::string::npos) << log.GetError();
    }
  }
}

// A FIFO must not hold "Start logging" until a reader comes, and a link must not let the log
// write into the file it points to.
TEST(AcuvaneTrackingLog, OnlyARegularFileOfItsOwnIsWritten)
{
  AcuvaneTempDir folder("tracking-log");
  AcuvaneTempDir elsewhere("tracking-log-victim");
  const std::string victim = elsewhere.Path + "/victim";
  const std::string fifo = folder.Path + "/fifo.dat";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = folder.Path + "/link.dat";
  const struct
  {
    const char* Label;
    std::string File;
    vtkAcuvaneTrackingLog::Mode Mode;
    const char* Error; // after "cannot append to FILE: "; empty when the log starts
  } cases[] = {
    { "append to a FIFO", fifo, vtkAcuvaneTrackingLog::Append, "not a regular file" },
    { "append to a device", "/dev/null", vtkAcuvaneTrackingLog::Append, "not a regular file" },
    { "append through a link", link, vtkAcuvaneTrackingLog::Append, "it is a symbolic link" },
    // As every save does: the link is replaced by the new log, its target left alone.
    { "replace a link", link, vtkAcuvaneTrackingLog::Replace, "" },
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Label);
    AcuvaneWriteFile(victim, "someone else's file\n");
    unlink(link.c_str());
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);

    vtkAcuvaneTrackingLog log;
    auto started = std::async(std::launch::async,
      [&] { return log.Start(c.File, c.Mode, "", Entry, Target); });
    if (started.wait_for(std::chrono::seconds(3)) != std::future_status::ready)
    {
      // Let the stuck open go, and take what it writes, so that the test can end.
      const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      started.wait();
      log.Stop();
      close(reader);
      ADD_FAILURE() << "Start waited for the FIFO's reader";
      continue;
    }
    const bool expectStarted = std::string(c.Error).empty();
    EXPECT_EQ(started.get(), expectStarted) << log.GetError();
    EXPECT_EQ(log.IsLogging(), expectStarted);
    if (!expectStarted)
    {
      EXPECT_EQ(log.GetError(), "cannot append to " + c.File + ": " + c.Error);
    }
    ASSERT_TRUE(log.Stop());
    EXPECT_EQ(AcuvaneReadFile(victim), "someone else's file\n");
  }
  struct stat status;
  ASSERT_EQ(lstat(link.c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode)) << "the replaced link is the log now";
  EXPECT_EQ(AcuvaneReadFile(link).rfind("# seconds", 0), 0u);
}
