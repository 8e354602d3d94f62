// The tracking log: its header, one line per pose, replace and append, the buffered lines
// written out once a second, files that cannot or must not be written, and reading it back.
#include "AcuvaneTestSupport.h"
#include "vtkAcuvaneTrackingLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <sstream>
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

// A record with the tip given; its needle and reference poses are turned and moved so that
// every matrix element and column shows.
vtkAcuvaneTrackingRecord Record(double seconds, std::array<double, 3> tip)
{
  vtkAcuvaneTrackingRecord record;
  record.Seconds = seconds;
  std::copy(tip.begin(), tip.end(), record.Tip);
  // The stamp runs along with the seconds, so each record has its own: 0.0125 s gives
  // 1736040000.0125.
  record.TimeStamp = 1736040000.0 + seconds;
  // Row by row, a turn about x with cosine 0.8 and sine 0.6, the position in every fourth element.
  // The last row is not written to the log.
  const float needle[16] = { 1, 0, 0, 10.1f, 0, 0.8f, -0.6f, -0.0004f, 0, 0.6f, 0.8f, -99.5f,
    0, 0, 0, 1 };
  const float reference[16] = { 0.999999f, -0.00141421f, 0, 3.25f, 0.00141421f, 0.999999f, 0, 0,
    0, 0, 1, -100, 0, 0, 0, 1 };
  std::copy(needle, needle + 16, record.Needle);
  std::copy(reference, reference + 16, record.Reference);
  record.Referenced = true;
  record.Gated = true;
  // A displacement with the gate state false, so that the two last columns read "2.500 0" and a
  // state taken from the displacement or from Gated would show.
  record.GateDisplacement = 2.5;
  record.InGate = false;
  return record;
}
}

TEST(AcuvaneTrackingLog, AHeaderThenOneLinePerPoseReplacingOrAppending)
{
  AcuvaneTempDir folder("tracking-log");
  const std::string file = folder.Path + "/needle log.dat";
  // Something for Replace to discard; any of it left over would fail the comparison of the whole
  // file.
  AcuvaneWriteFile(file, "old contents\n");
  const std::string header =
    // the format's version
    "# tracking log version 2\n"
    // columns: the tip first, as the tip-only logs had them; the message's time stamp; the
    // needle's and the reference's poses in the tracker, top three rows; the breath-hold gate
    "# seconds R(mm) A(mm) S(mm) stamp(s) n11 n12 n13 n14 n21 n22 n23 n24 n31 n32 n33 n34 "
    "r11 r12 r13 r14 r21 r22 r23 r24 r31 r32 r33 r34 gate(mm) in-gate; "
    // the configuration file; the plan's entry and target, RAS mm
    "tracker configuration: /data/tracker.cfg; "
    "plan entry (1.000, 2.000, 3.000) target (4.500, -5.000, 6.250)\n";

  vtkAcuvaneTrackingLog log;
  ASSERT_TRUE(log.Start(file, vtkAcuvaneTrackingLog::Replace, "/data/tracker.cfg", Entry, Target))
    << log.GetError();
  EXPECT_TRUE(log.IsLogging());
  // Chosen for the three decimals: 0.0125 is written as 0.013, -0.0004 as -0.000 with its sign
  // kept, and the large S value in full, without an exponent.
  vtkAcuvaneTrackingRecord record = Record(0.0125, { 10.1234, -0.0004, 123456.5 });
  ASSERT_TRUE(log.Write(record));
  vtkAcuvaneTrackingRecord unreferenced = Record(1.5, { 4.5, -5, 6.25 });
  // Without a reference and a gate, the line keeps its 31 columns: the twelve of the reference and
  // the two of the gate are written as nan.
  unreferenced.Referenced = false;
  unreferenced.Gated = false;
  ASSERT_TRUE(log.Write(unreferenced));
  // Lines are buffered, so the file is complete only after Stop; reading it earlier could miss the
  // poses.
  ASSERT_TRUE(log.Stop());
  EXPECT_FALSE(log.IsLogging());
  const std::string first = header +
    // seconds, R, A, S; stamp; needle (a float's nine digits); reference; gate mm and state
    "0.013 10.123 -0.000 123456.500 1736040000.012500 "
    "1 0 0 10.1000004 0 0.800000012 -0.600000024 -0.00039999999 0 0.600000024 0.800000012 "
    "-99.5 0.999998987 -0.00141420995 0 3.25 0.00141420995 0.999998987 0 0 0 0 1 -100 "
    "2.500 0\n"
    "1.500 4.500 -5.000 6.250 1736040001.500000 "
    "1 0 0 10.1000004 0 0.800000012 -0.600000024 -0.00039999999 0 0.600000024 0.800000012 "
    "-99.5 nan nan nan nan nan nan nan nan nan nan nan nan nan nan\n";
  EXPECT_EQ(AcuvaneReadFile(file), first);

  ASSERT_TRUE(log.Start(file, vtkAcuvaneTrackingLog::Append, "", Entry, Target));
  ASSERT_TRUE(log.Write(record));
  ASSERT_TRUE(log.Stop());
  const std::string second = AcuvaneReadFile(file).substr(first.size());
  // The nested find takes the first two lines of the appended part. The expected text reuses the
  // column names out of the header above and changes only its end: an empty configuration path is
  // written as "none".
  EXPECT_EQ(second.substr(0, second.find('\n', second.find('\n') + 1) + 1),
    "# tracking log version 2\n" + header.substr(header.find('\n') + 1,
      header.find("tracker configuration") - header.find('\n') - 1) +
      "tracker configuration: none; "
      "plan entry (1.000, 2.000, 3.000) target (4.500, -5.000, 6.250)\n");
  EXPECT_FALSE(log.Write(record)) << "not logging";
}

TEST(TrackingLog, ReadsBackEverySessionAsWritten)
{
  AcuvaneTempDir folder("tracking-log");
  const std::string file = folder.Path + "/log.dat";
  vtkAcuvaneTrackingLog log;
  const vtkAcuvaneTrackingRecord first = Record(0.25, { 1, 2, 3 });
  vtkAcuvaneTrackingRecord second = Record(0.5, { 4, 5, 6 });
  // One record with reference and gate and one without, so that both forms of a line are read
  // back.
  second.Referenced = false;
  second.Gated = false;
  ASSERT_TRUE(log.Start(file, vtkAcuvaneTrackingLog::Replace, "", Entry, Target));
  ASSERT_TRUE(log.Write(first) && log.Write(second));
  ASSERT_TRUE(log.Stop());
  // A second header in the same file. Its pose at 0.25 s comes after one at 0.5 s, which is
  // accepted because time must not go back within a session, while a new one starts afresh.
  ASSERT_TRUE(log.Start(file, vtkAcuvaneTrackingLog::Append, "", Entry, Target));
  ASSERT_TRUE(log.Write(first));
  ASSERT_TRUE(log.Stop());

  std::ifstream in(file);
  std::vector<vtkAcuvaneTrackingRecord> records;
  std::string error;
  ASSERT_TRUE(vtkAcuvaneTrackingLog::Read(in, records, error)) << error;
  ASSERT_EQ(records.size(), 3u);
  const vtkAcuvaneTrackingRecord* expected[] = { &first, &second, &first };
  for (int i = 0; i < 3; ++i)
  {
    SCOPED_TRACE(i);
    // Sessions are numbered from 0 by their headers: two poses in the first, one in the second.
    EXPECT_EQ(records[i].Session, i < 2 ? 0 : 1);
    // Half a unit of the last decimal written: the seconds have three decimals, so they may be off
    // by 0.0005.
    EXPECT_NEAR(records[i].Seconds, expected[i]->Seconds, 5e-4);
    EXPECT_NEAR(records[i].TimeStamp, expected[i]->TimeStamp, 1e-6);
    EXPECT_EQ(records[i].Referenced, expected[i]->Referenced);
    EXPECT_EQ(records[i].Gated, expected[i]->Gated);
    EXPECT_EQ(records[i].InGate, expected[i]->InGate);
    // A pose without a gate reads back with a displacement of 0, not the 2.5 that its record held
    // when it was written.
    EXPECT_NEAR(records[i].GateDisplacement,
      expected[i]->Gated ? expected[i]->GateDisplacement : 0.0, 5e-4);
    // All 16 elements are compared though the file holds 12: the reader has to supply the bottom
    // row 0 0 0 1 itself.
    for (int k = 0; k < 16; ++k)
    {
      // Within a float's rounding: the messages' matrices are floats.
      EXPECT_NEAR(records[i].Needle[k], expected[i]->Needle[k], 1e-5) << k;
      if (expected[i]->Referenced)
      {
        EXPECT_NEAR(records[i].Reference[k], expected[i]->Reference[k], 1e-5) << k;
      }
    }
  }
}

TEST(TrackingLog, ReadRefusesAFaultyLogAtItsFirstFault)
{
  const std::string version = "# tracking log version 2\n";
  const std::string columns = "# seconds R(mm) A(mm) S(mm) stamp(s) n11 n12 n13 n14 n21 n22 "
                              "n23 n24 n31 n32 n33 n34 r11 r12 r13 r14 r21 r22 r23 r24 r31 r32 "
                              "r33 r34 gate(mm) in-gate; tracker configuration: none\n";
  // The top three rows of an identity matrix, 12 numbers. In the table, substr(2) drops the
  // leading "1 " so that a nan can stand in its place and the count stays right.
  const std::string pose = "1 0 0 0 0 1 0 0 0 0 1 0";
  // 4 for time and tip, 1 stamp, 12 needle, 12 reference and 2 gate numbers make the 31 columns.
  // Leaving out the reference and the gate gives the 17 of the "too few numbers" row.
  const std::string good = "0.1 1 2 3 100.5 " + pose + " " + pose + " 0.5 1\n";
  const struct
  {
    const char* Label;
    std::string Text;
    const char* Error; // empty when it is read
  } cases[] = {
    { "version 2", version + columns + good + "\n# a comment\n" + good, "" },
    { "a tip-only log", "# seconds R(mm) A(mm) S(mm); tracker configuration: none\n0.1 1 2 3\n",
      "line 1: a tip-only log without the columns stamp(s), n11, n12, n13, n14, n21, n22, n23, "
      "n24, n31, n32, n33, n34, r11, r12, r13, r14, r21, r22, r23, r24, r31, r32, r33, r34, "
      "gate(mm), in-gate" },
    { "a version 2 session after a tip-only one",
      version + columns + good + "# seconds R(mm) A(mm) S(mm); tracker configuration: none\n",
      "line 4: a tip-only log without the columns stamp(s), n11, n12, n13, n14, n21, n22, n23, "
      "n24, n31, n32, n33, n34, r11, r12, r13, r14, r21, r22, r23, r24, r31, r32, r33, r34, "
      "gate(mm), in-gate" },
    { "too few numbers", version + columns + good + "0.2 1 2 3 100.6 " + pose + "\n",
      "line 4: expected 31 numbers, found 17" },
    { "a word", version + columns + "0.1 1 2 x 100.5 " + pose + " " + pose + " nan nan\n",
      "line 3: \"x\" is not a number" },
    { "no needle",
      version + columns + "0.1 1 2 3 100.5 nan " + pose.substr(2) + " " + pose + " nan nan\n",
      "line 3: \"nan\" is not a finite number" },
    { "part of a reference",
      version + columns + "0.1 1 2 3 100.5 " + pose + " nan " + pose.substr(2) + " nan nan\n",
      "line 3: the reference pose is partly missing" },
    { "a gate state not 0 or 1",
      version + columns + "0.1 1 2 3 100.5 " + pose + " " + pose + " 0.5 2\n",
      "line 3: the gate's columns are not a displacement and 0 or 1" },
    { "time going back",
      version + columns + good + "0.05 1 2 3 100.6 " + pose + " " + pose + " nan nan\n",
      "line 4: its time goes back from the line before" },
    { "a pose before the header", good, "line 1: a pose before the log's header" },
    { "a newer version", "# tracking log version 3\n" + columns,
      "line 1: tracking log version 3 is newer than this program reads (2)" },
    { "a long line", version + columns + std::string(70000, '1') + "\n",
      "line 3: longer than 65536 bytes" },
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Label);
    std::istringstream in(c.Text);
    std::vector<vtkAcuvaneTrackingRecord> records;
    std::string error;
    const bool read = vtkAcuvaneTrackingLog::Read(in, records, error);
    EXPECT_EQ(read, std::string(c.Error).empty());
    EXPECT_EQ(error, c.Error);
    // The one readable text holds two good poses, around an empty line and a comment that are
    // skipped. A refused log gives no records at all, not even the good ones before the fault.
    EXPECT_EQ(records.size(), read ? 2u : 0u);
  }
}

TEST(AcuvaneTrackingLog, BufferedLinesReachTheFileWithinASecond)
{
  AcuvaneTempDir folder("tracking-log");
  const std::string file = folder.Path + "/log.dat";
  vtkAcuvaneTrackingLog log;
  ASSERT_TRUE(log.Start(file, vtkAcuvaneTrackingLog::Replace, "", Entry, Target));
  ASSERT_TRUE(log.Write(Record(0.5, { 1, 2, 3 })));
  EXPECT_EQ(AcuvaneReadFile(file).find("0.500 1.000"), std::string::npos) << "still buffered";
  // Just over the one second after which a flush is due; a shorter sleep would leave the line in
  // the buffer.
  std::this_thread::sleep_for(std::chrono::milliseconds(1050));
  // The log is still running here, so the line reaches the file through the flush and not through
  // Stop.
  ASSERT_TRUE(log.FlushIfDue());
  EXPECT_NE(AcuvaneReadFile(file).find("0.500 1.000 2.000 3.000 1736040000.500000 "),
    std::string::npos);
}

TEST(AcuvaneTrackingLog, AFileThatCannotBeWrittenIsRefusedWithTheReason)
{
  AcuvaneTempDir folder("tracking-log");
  vtkAcuvaneTrackingLog log;
  for (auto mode : { vtkAcuvaneTrackingLog::Replace, vtkAcuvaneTrackingLog::Append })
  {
    // A folder in place of a file, and a file in a folder that does not exist: neither mode may
    // start on them, and the error has to name the path.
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
    // Each case starts from a fresh victim and a fresh link, because replacing the link turns it
    // into a regular file. The result of unlink is not checked: in the first round there is no
    // link yet.
    AcuvaneWriteFile(victim, "someone else's file\n");
    unlink(link.c_str());
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);

    vtkAcuvaneTrackingLog log;
    // Opening a FIFO for writing can block until a reader opens it, so Start runs on a thread of
    // its own and the test waits three seconds at most.
    auto started = std::async(std::launch::async,
      [&] { return log.Start(c.File, c.Mode, "", Entry, Target); });
    if (started.wait_for(std::chrono::seconds(3)) != std::future_status::ready)
    {
      // Let the stuck open go, and take what it writes, so that the test can end.
      const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      // Start has to return before Stop uses the same log. The reader is closed last, since a
      // write to a FIFO without a reader raises SIGPIPE. Leaving the loop body with Start still
      // stuck would hang, as the future's destructor waits for the thread.
      started.wait();
      log.Stop();
      close(reader);
      ADD_FAILURE() << "Start waited for the FIFO's reader";
      continue;
    }
    const bool expectStarted = std::string(c.Error).empty();
    // Taking the result also waits for the thread to finish, so the log can be read from here on
    // without a race.
    EXPECT_EQ(started.get(), expectStarted) << log.GetError();
    EXPECT_EQ(log.IsLogging(), expectStarted);
    if (!expectStarted)
    {
      EXPECT_EQ(log.GetError(), "cannot append to " + c.File + ": " + c.Error);
    }
    // Stop succeeds after a refused start too, when there is nothing to close.
    ASSERT_TRUE(log.Stop());
    EXPECT_EQ(AcuvaneReadFile(victim), "someone else's file\n");
  }
  struct stat status;
  // lstat looks at the link itself; stat would follow it and report a regular file in either case.
  // This relies on the replacing case being the last in the table, since each round makes the link
  // anew.
  ASSERT_EQ(lstat(link.c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode)) << "the replaced link is the log now";
  // rfind from position 0 can match only at the start, so this asks whether the file begins with
  // the header.
  EXPECT_EQ(AcuvaneReadFile(link).rfind("# tracking log version 2\n# seconds", 0), 0u);
}
