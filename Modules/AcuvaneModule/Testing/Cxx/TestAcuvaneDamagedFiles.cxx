// Every module reader of a file the operator chooses, given damaged files: each is refused with
// its message, and the parameter node keeps every field any of the readers could touch.
#include "AcuvaneTestSupport.h"

#include "vtkAcuvaneKeyValueFile.h"
#include "vtkAcuvaneModuleLogic.h"
#include "vtkAcuvaneTrackerConfigurationFile.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkMatrix4x4.h>
#include <vtkNew.h>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using ModuleNode = vtkSCNXAcuvaneModuleNode;

// 12.5 stands in every valid file once or more, in a value its reader needs whole.
void SetFileValues(ModuleNode* node)
{
  node->SetSecondMonitorRotation(1.5);
  node->SetSecondMonitorRotationCenter(2, 3);
  node->SetSecondMonitorTranslation(-4.25, 5.125);
  node->SetSecondMonitorVerticalFlip(true);
  node->SetTableAtScanner(12.5);
  node->SetTableAtOverlay(40);
  node->SetPatientAtScanner(10);
  node->SetCurrentSliceOffset(-7.5);
  node->SetHardwareIndex(2);
  node->SetPlanEntryPoint(12.5, 2, 3);
  node->SetPlanTargetPoint(-4, 5.5, 6);
  node->SetTiltAngle(12);
  node->SetValidateEntryPoint(12.5, 4, 5);
  node->SetValidateTargetPoint(-4, 5, 6.25);
  node->SetTimeOnCalibrateStep(61);
  node->SetTimeOnPlanStep(62);
  node->SetTimeOnInsertStep(63);
  node->SetTimeOnValidateStep(64);
}

// A tracker configuration as text, from the class's own writer. The matrices are given row by row:
// 12.5 is the fourth number, so row 0, column 3, which is the element the valid case reads back.
std::string TrackerText()
{
  vtkAcuvaneTrackerConfigurationFile configuration;
  configuration.NeedleToolPort = 2;
  configuration.ReferenceBodyToolPort = 3;
  configuration.ToolTipOffset[2] = 150;
  configuration.TrackerToPhantomMatrix = { 1, 0, 0, 12.5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
  configuration.PhantomToImageMatrix = { 0, -1, 0, 1, 1, 0, 0, 18, 0, 0, 1, -2, 0, 0, 0, 1 };
  std::ostringstream out;
  configuration.Write(out);
  return out.str();
}

// Every field a reader below could touch, with full precision, and the node's modified time.
std::string Fields(ModuleNode* node)
{
  // 17 significant digits tell any two different doubles apart, so a change in the last bit still
  // alters the text. The modified time also exposes a reader that changes a field and then puts
  // the old value back.
  std::ostringstream out;
  out.precision(17);
  node->SaveExperiment(out);
  out << node->GetNeedleToolPort() << ' ' << node->GetReferenceBodyToolPort();
  for (int i = 0; i < 3; ++i)
  {
    out << ' ' << node->GetToolTipOffset()[i];
  }
  for (vtkMatrix4x4* m : { node->GetTrackerToPhantomMatrix(), node->GetPhantomToImageRASMatrix() })
  {
    for (int i = 0; i < 16; ++i)
    {
      // Walks the matrix row by row: i = 7 gives row 1, column 3.
      out << ' ' << m->GetElement(i / 4, i % 4);
    }
  }
  out << " mtime " << node->GetMTime();
  return out.str();
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
  // The search goes on after the inserted text, which may itself contain `from`. With "=" to "X=",
  // "A=1" becomes "AX=1" and the search resumes at the 1; resuming one character after the match
  // would find the same "=" for ever.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
  {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string WriteFile(const std::string& path, const std::string& text)
{
  // The stream is a temporary, closed at the end of this statement, so the whole text is in the
  // file before a reader opens the path. An existing file is overwritten.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Runs `body` as an ordinary user, whom permissions stop: directly, or, as root, in a child
// process that gives root up for "nobody" first, as `setpriv --reuid=nobody --regid=nogroup
// --clear-groups` would. The child reports its own failures and fails the case by its status.
void AsAnOrdinaryUser(const std::function<void()>& body)
{
  if (::geteuid() != 0)
  {
    body();
    return;
  }
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr) << "no user \"nobody\" to run as";
  const uid_t uid = nobody->pw_uid;
  const group* nogroup = ::getgrnam("nogroup");
  // Systems without a group "nogroup" fall back on the main group of "nobody".
  const gid_t gid = nogroup ? nogroup->gr_gid : nobody->pw_gid;
  // Output still buffered here would be copied into the child and printed twice.
  std::fflush(stdout);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0) << std::strerror(errno);
  if (child == 0)
  {
    // The groups go first and the user last, since a process that is no longer root may not change
    // its groups. Setting the real, effective and saved ids together leaves no saved root id to
    // return to.
    const bool dropped = ::setgroups(0, nullptr) == 0 && ::setresgid(gid, gid, gid) == 0 &&
      ::setresuid(uid, uid, uid) == 0;
    if (dropped)
    {
      body();
    }
    // _exit flushes no stdio buffers, so the child's failure messages must go out here. It also
    // runs no destructors, so the child leaves the fixture, with its temporary folder, for the
    // parent to clean up.
    std::fflush(stdout);
    ::_exit(!dropped ? 2 : ::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  // Status 2 means the child could not drop root and never ran the body, 1 that a check failed in
  // it, 0 success. Status 2 fails both checks below, status 1 only the second.
  const int exitCode = WEXITSTATUS(status);
  EXPECT_NE(exitCode, 2) << "root could not be given up for uid " << uid;
  EXPECT_EQ(exitCode, 0) << "the case failed as uid " << uid << " (above)";
}

// The values index ValidTexts, ReaderNames, each case's Reasons and the values read back in the
// valid case, so a new reader needs an entry at the same place in all of them. NumberOfReaders
// must stay last, as it is their count.
enum Reader
{
  Calibration,
  Experiment,
  ValidationRecord,
  TrackerConfiguration,
  NumberOfReaders
};

// Holds one node that all four readers write to, and one valid text per reader. A test damages a
// text, writes it to the folder, passes it to Read and compares Fields from before and after.
class DamagedFiles : public ::testing::Test
{
protected:
  void SetUp() override
  {
    this->SetSentinels();
    this->Logic->SetAndObserveAcuvaneModuleNode(this->Node);
    this->Errors.Observe(this->Logic);

    // The valid texts come from a second node, so the node under test holds only sentinels, and
    // from the module's own writers, so they follow the format when it changes.
    vtkNew<ModuleNode> source;
    SetFileValues(source);
    std::ostringstream calibration, experiment, record;
    source->SaveClibration(calibration);
    source->SaveExperiment(experiment);
    vtkAcuvaneKeyValueFile::WriteValidationRecord(record, source);
    this->ValidTexts = { calibration.str(), experiment.str(), record.str(), TrackerText() };
  }

  // Values no valid file holds, so that any field a reader touches shows.
  void SetSentinels()
  {
    vtkNew<vtkMatrix4x4> sevens;
    for (int i = 0; i < 16; ++i)
    {
      sevens->SetElement(i / 4, i % 4, 7.0);
    }
    this->Node->SetTrackerToPhantomMatrix(sevens);
    this->Node->SetPhantomToImageRASMatrix(sevens);
    double offset[3] = { 7, 7, 7 };
    this->Node->SetToolTipOffset(offset);
    this->Node->SetNeedleToolPort(7);
    this->Node->SetTableAtScanner(7);
    this->Node->SetPlanEntryPoint(7, 7, 7);
    this->Node->SetValidateEntryPoint(7, 7, 7);
  }

  // Three readers get the node directly. The tracker configuration goes through the logic, which
  // reaches the same node because SetUp attached it.
  bool Read(Reader reader, const std::string& fileName)
  {
    const char* name = fileName.c_str();
    switch (reader)
    {
      case Calibration:
        return this->Node->LoadCalibrationFile(name);
      case Experiment:
        return this->Node->LoadExperimentFile(name);
      case ValidationRecord:
        return vtkAcuvaneKeyValueFile::ReadValidationRecord(name, this->Node);
      default:
        return this->Logic->ReadConfigFile(name);
    }
  }

  AcuvaneTempDir Folder{ "acuvane-damaged" };
  vtkNew<vtkAcuvaneModuleLogic> Logic;
  vtkNew<ModuleNode> Node;
  // Built from Node, so it must be declared after it; members are destroyed in reverse order, so
  // it also goes before Node does.
  AcuvaneErrorRecorder Errors{ this->Node };
  std::array<std::string, NumberOfReaders> ValidTexts;
};

const char* const ReaderNames[] = { "calibration", "experiment", "validation record",
  "tracker configuration" };
}

TEST_F(DamagedFiles, ValidFilesReadAndChangeTheNode)
{
  for (int reader = 0; reader < NumberOfReaders; ++reader)
  {
    SCOPED_TRACE(ReaderNames[reader]);
    // Clears what the previous reader left: a 12.5 found below must come from this reader's file.
    this->SetSentinels();
    const std::string before = Fields(this->Node);
    const std::string path = WriteFile(this->Folder.Path + "/valid", this->ValidTexts[reader]);
    EXPECT_TRUE(this->Read(static_cast<Reader>(reader), path)) << this->Errors.All();
    EXPECT_NE(Fields(this->Node), before);
    EXPECT_TRUE(this->Errors.Messages.empty()) << this->Errors.All();
    // One value each reader owns.
    const double read[] = { this->Node->GetTableAtScanner(), this->Node->GetPlanEntryPoint()[0],
      this->Node->GetValidateEntryPoint()[0],
      this->Node->GetTrackerToPhantomMatrix()->GetElement(0, 3) };
    // The comparison of Fields could pass on the modified time alone; this shows that a value from
    // the file arrived.
    EXPECT_DOUBLE_EQ(read[reader], 12.5);
  }
}

// Runs each kind of damage through each reader. A case makes its file from the reader's valid
// text, or ignores the text and returns another path; the read must then fail, leave Fields equal
// and report the exact reason.
TEST_F(DamagedFiles, EachIsRefusedWithItsMessageAndChangesNothing)
{
  using Make = std::function<std::string(const std::string& path, const std::string& valid)>;
  // 70000 digits put the line over the limit of 65536 characters that the expected message names.
  const std::string longLine = "Junk=\"" + std::string(70000, '7') + "\"\n";
  auto contents = [](std::function<std::string(const std::string&)> damage) -> Make {
    // `damage` is captured by value because the returned function runs long after this call has
    // ended.
    return [damage](const std::string& path, const std::string& valid) {
      return WriteFile(path, damage(valid));
    };
  };
  struct Case
  {
    const char* Name;
    Make MakeFile;
    // The reason after "Cannot read FILE: ", for each reader; one for all when it stands alone.
    std::array<const char*, NumberOfReaders> Reasons;
  };
  const char* const noPoints = "it has no ValidateEntryPoint line of three numbers";
  const char* const noMatrices = "it has no whole TrackerToPhantomMatrix and PhantomToImageMatrix";
  const Case cases[] = {
    { "missing", [](const std::string& path, const std::string&) { return path; },
      { "No such file or directory" } },
    { "a directory",
      [](const std::string& path, const std::string&) {
        ::mkdir(path.c_str(), 0700);
        return path;
      },
      { "Is a directory" } },
    { "a FIFO",
      [](const std::string& path, const std::string&) {
        ::mkfifo(path.c_str(), 0600);
        // Opening a FIFO for reading normally waits for a writer, and there is none, so a reader
        // that opened it plainly would hang the test instead of failing it.
        return path;
      },
      { "it is a FIFO, not a file" } },
    { "a device", [](const std::string&, const std::string&) { return std::string("/dev/null"); },
      { "it is a device, not a file" } },
    { "over the size cap",
      [](const std::string& path, const std::string& valid) {
        WriteFile(path, valid);
        // Lengthens the valid file to one byte over the limit, so its size alone must get it
        // refused although its beginning reads well.
        EXPECT_EQ(::truncate(path.c_str(), vtkAcuvaneKeyValueFile::MaximumFileSize + 1), 0);
        return path;
      },
      { "it is larger than 16 MiB, far more than any file of this kind" } },
    // Readable to the file system, yet every read of it fails: also when the tests run as root.
    { "a read error", [](const std::string&, const std::string&) {
        // A read from the start of this file asks for address 0, which is not mapped, and fails
        // with EIO.
        return std::string("/proc/self/mem"); },
      { "Input/output error" } },
    { "empty", contents([](const std::string&) { return std::string(); }),
      { "it has no SecondMonitorRotation entry", "it has no PlanEntryPoint entry", noPoints,
        noMatrices } },
    { "binary",
      contents([](const std::string&) {
        std::string bytes;
        // 37 is odd, so i * 37 % 256 passes through all 256 byte values before repeating: the 1024
        // bytes hold each one four times, zero bytes and line ends included.
        for (int i = 0; i < 1024; ++i)
          bytes.push_back(static_cast<char>(i * 37 % 256));
        return bytes;
      }),
      { "it has no SecondMonitorRotation entry", "it has no PlanEntryPoint entry", noPoints,
        noMatrices } },
    { "truncated",
      contents([](const std::string& valid) { return valid.substr(0, valid.size() / 2); }),
      { "it has no SecondMonitorVerticalFlip entry",
        "it has no TimeOnInsertStep entry",
        "it has no ValidateTargetPoint line of three numbers", noMatrices } },
    { "NaN", contents([](const std::string& valid) { return Replace(valid, "12.5", "nan"); }),
      { "its TableAtScanner entry does not read: \"nan\"",
        "its TableAtScanner entry does not read: \"nan\"", noPoints,
        "it has no whole TrackerToPhantomMatrix" } },
    { "infinity",
      contents([](const std::string& valid) { return Replace(valid, "12.5", "-inf"); }),
      { "its TableAtScanner entry does not read: \"-inf\"",
        "its TableAtScanner entry does not read: \"-inf\"", noPoints,
        "it has no whole TrackerToPhantomMatrix" } },
    { "beyond double",
      contents([](const std::string& valid) { return Replace(valid, "12.5", "1e999"); }),
      { "its TableAtScanner entry does not read: \"1e999\"",
        "its TableAtScanner entry does not read: \"1e999\"", noPoints,
        "it has no whole TrackerToPhantomMatrix" } },
    { "wrong keys", contents([](const std::string& valid) { return Replace(valid, "=", "X="); }),
      { "it has no SecondMonitorRotation entry", "it has no PlanEntryPoint entry", noPoints,
        noMatrices } },
    { "a huge line",
      contents([&longLine](const std::string& valid) {
        const auto firstLineEnd = valid.find('\n') + 1;
        return valid.substr(0, firstLineEnd) + longLine + valid.substr(firstLineEnd);
      }),
      { "line 2 is longer than 65536 characters" } },
  };
  int number = 0;
  for (const Case& c : cases)
  {
    for (int reader = 0; reader < NumberOfReaders; ++reader)
    {
      SCOPED_TRACE(std::string(c.Name) + ", " + ReaderNames[reader]);
      // A new path for each run, since directories and FIFOs from earlier cases stay in the folder
      // and "missing" needs a name that nothing has used.
      const std::string fileName = c.MakeFile(
        this->Folder.Path + "/case" + std::to_string(++number), this->ValidTexts[reader]);
      // A list with a single reason leaves the other entries null, and those readers take the
      // first one.
      const char* reason = c.Reasons[reader] ? c.Reasons[reader] : c.Reasons[0];
      // The device and read error cases give every reader the same path and reason, so a message
      // left from the reader before would satisfy the search below.
      this->Errors.Clear();
      const std::string before = Fields(this->Node);
      EXPECT_FALSE(this->Read(static_cast<Reader>(reader), fileName));
      EXPECT_EQ(Fields(this->Node), before);
      // The line end is part of the search, so the reason must match to its end: "it has no whole
      // TrackerToPhantomMatrix" does not match a message that goes on to name the second matrix.
      const std::string expected = "Cannot read " + fileName + ": " + reason + "\n";
      EXPECT_NE(this->Errors.All().find(expected), std::string::npos)
        << "expected: " << expected << "got: " << this->Errors.All();
    }
  }
}

TEST_F(DamagedFiles, AFileWithoutReadPermissionIsRefused)
{
  const std::string path = WriteFile(this->Folder.Path + "/locked", this->ValidTexts[0]);
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  // The folder open to all, so that only the file's own permissions refuse it.
  ASSERT_EQ(::chmod(this->Folder.Path.c_str(), 0755), 0);
  // As root this runs in a forked child, which reads into its own copy of the node and the
  // recorder, so all checks on them must be inside the body.
  AsAnOrdinaryUser([&] {
    // Makes sure that the permissions do stop this user, as the refusal would otherwise prove
    // nothing. access judges by the real user id, which is why the real id has to be dropped too.
    ASSERT_NE(::access(path.c_str(), R_OK), 0) << "the file is readable for this user";
    const std::string before = Fields(this->Node);
    EXPECT_FALSE(this->Node->LoadCalibrationFile(path.c_str()));
    EXPECT_EQ(Fields(this->Node), before);
    EXPECT_NE(this->Errors.All().find("Cannot read " + path + ": Permission denied\n"),
      std::string::npos)
      << this->Errors.All();
  });
}
