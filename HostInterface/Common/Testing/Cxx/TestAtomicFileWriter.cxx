// The one save of every file: what it writes, the links it must not follow, the failures
// that must keep the old file and leave no temporary behind, and the temporaries of killed
// saves. Every failure here also fails for root.
#include "AcuvaneFileChecks.h"
#include "AcuvaneTestSupport.h"

#include "vtkAtomicFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// Takes the mode with lstat, so a symbolic link reports itself and not the file it points at. A
// path that does not exist gives 0, which passes neither S_ISREG nor the permission checks.
mode_t ModeOf(const std::string& path)
{
  struct stat status;
  return lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

using namespace std::string_literals;
// The s suffix keeps the bytes after the embedded NUL, where a plain C string would end. These 34
// bytes are longer than the 15 of NewBytes, so a save that overwrote in place without truncating
// would leave a tail to be noticed.
const std::string OldBytes = "old contents\n\0\xff kept byte for byte"s;
const std::string NewBytes = "new\0contents\r\n\x80"s;

// How a failing save is brought about.
enum Provocation
{
  // The writer itself succeeds here, so the failure has to come from the path.
  Bytes,
  WriterReportsFailure,
  WriterBreaksTheStream,
  DiskFull,
};
}

TEST(AtomicFileWriter, WritesExactlyTheCallersBytes)
{
  AcuvaneTempDir dir("atomicwriter");
  const std::string file = dir.Path + "/saved file.bin";
  const struct
  {
    const char* Label;
    bool Replaces;
    bool Streamed;
  } cases[] = {
    { "new file, bytes", false, false },
    { "new file, stream", false, true },
    { "replaced file, bytes", true, false },
    { "replaced file, stream", true, true },
  };
  for (const auto& c : cases)
  {
    // Takes away the previous case's result, so that the "new file" cases really start without
    // one.
    unlink(file.c_str());
    if (c.Replaces)
    {
      AcuvaneWriteFile(file, OldBytes);
    }
    std::string error;
    const bool saved = c.Streamed
      ? vtkAtomicFileWriter::Save(file,
          [](std::ostream& os) {
            // The first piece is "new" and its NUL, so the stream has to carry a NUL at the end of
            // one insertion and join the next one to it.
            os << NewBytes.substr(0, 4) << NewBytes.substr(4);
            return true;
          },
          error)
      : vtkAtomicFileWriter::SaveBytes(file, NewBytes.data(), NewBytes.size(), error);
    ASSERT_TRUE(saved) << c.Label << ": " << error;
    EXPECT_EQ(AcuvaneReadFile(file), NewBytes) << c.Label;
    // The listing includes hidden names, so a temporary left behind would show up as a second
    // entry.
    EXPECT_EQ(AcuvaneFolderEntries(dir.Path), std::vector<std::string>{ "saved file.bin" })
      << c.Label;
  }

  // A name as long as a folder allows: the temporary beside it must still fit.
  const std::string longest = dir.Path + "/" + std::string(255, 'n');
  std::string error;
  // A leading dot, a dot with six characters and ".acuvane-save" would add 21 characters to the
  // 255, so the temporary cannot carry the whole name.
  ASSERT_TRUE(vtkAtomicFileWriter::SaveBytes(longest, NewBytes.data(), NewBytes.size(), error))
    << error;
  EXPECT_EQ(AcuvaneReadFile(longest), NewBytes);
}

TEST(AtomicFileWriter, ANewFileFollowsTheUmaskAReplacedOneKeepsItsMode)
{
  AcuvaneTempDir dir("atomicwriter");
  // With mask 027 a new file asked for as 0666 becomes 0640. The old mask is kept because umask
  // belongs to the whole process and later tests create files too.
  const mode_t mask = umask(027);
  std::string error;
  const std::string created = dir.Path + "/created";
  ASSERT_TRUE(vtkAtomicFileWriter::SaveBytes(created, "x", 1, error)) << error;
  const std::string replaced = dir.Path + "/replaced";
  AcuvaneWriteFile(replaced, OldBytes);
  // chmod ignores the umask, so the file really has 0604. Were the mask applied to the
  // replacement, 0604 would become 0600, so the two rules cannot be confused.
  chmod(replaced.c_str(), 0604);
  ASSERT_TRUE(vtkAtomicFileWriter::SaveBytes(replaced, "x", 1, error)) << error;
  umask(mask);
  EXPECT_EQ(ModeOf(created) & 07777, 0640u);
  EXPECT_EQ(ModeOf(replaced) & 07777, 0604u);
}

// A symbolic link planted at a fixed temporary name, or at the target itself, pointing at a
// file the save must never write (or create).
TEST(AtomicFileWriter, NeverWritesThroughAPlantedLink)
{
  const struct
  {
    const char* Label;
    const char* LinkSuffix; // appended to the target's name; "" plants the link at the target
    bool VictimExists;
  } cases[] = {
    { "link at <file>.partial", ".partial", true },
    { "link at <file>.new", ".new", true },
    { "link at <file>.tmp", ".tmp", true },
    { "link at the target", "", true },
    { "dangling link at the target", "", false },
  };
  for (const auto& c : cases)
  {
    // The victim lives in a folder of its own, so anything written or created through the link can
    // be told from what the save does beside its target.
    AcuvaneTempDir shared("atomicwriter");
    AcuvaneTempDir elsewhere("atomicwriter-victim");
    const std::string victim = elsewhere.Path + "/victim";
    if (c.VictimExists)
    {
      AcuvaneWriteFile(victim, OldBytes);
    }
    const std::string file = shared.Path + "/scene.scnx";
    const std::string link = file + c.LinkSuffix;
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0) << c.Label;

    std::string error;
    ASSERT_TRUE(vtkAtomicFileWriter::SaveBytes(file, NewBytes.data(), NewBytes.size(), error))
      << c.Label << ": " << error;
    // Reading the file back would follow a link and could still find the new bytes; only the
    // link's own mode shows that the link was replaced and not written through.
    EXPECT_TRUE(S_ISREG(ModeOf(file))) << c.Label << ": the target is now the saved file";
    EXPECT_EQ(AcuvaneReadFile(file), NewBytes) << c.Label;
    if (c.VictimExists)
    {
      EXPECT_EQ(AcuvaneReadFile(victim), OldBytes) << c.Label;
    }
    else
    {
      EXPECT_EQ(access(victim.c_str(), F_OK), -1) << c.Label << ": the link's target was made";
    }
    EXPECT_EQ(AcuvaneFolderEntries(elsewhere.Path).size(), c.VictimExists ? 1u : 0u) << c.Label;
  }
}

TEST(AtomicFileWriter, AFailedSaveKeepsTheOldFileAndLeavesNoTemporary)
{
  const struct
  {
    const char* Label;
    const char* Name; // in the test's folder, which holds "old" and the folder "dir"
    Provocation How;
    // The first % stands for the test's folder, whose name is known only at run time.
    const char* Error;
  } cases[] = {
    { "folder does not exist", "missing/old", Bytes,
      "cannot create a temporary file beside %/missing/old: No such file or directory" },
    { "the name is a folder", "dir", Bytes, "cannot replace %/dir: Is a directory" },
    { "the name ends in a slash", "old/", Bytes, "no file name" },
    { "the writer reports failure midway", "old", WriterReportsFailure,
      "cannot save %/old: its contents could not be made" },
    { "the writer leaves the stream failed", "old", WriterBreaksTheStream,
      "cannot save %/old: its contents could not be made" },
    { "the disk is full", "old", DiskFull, "cannot write %/old: File too large" },
  };
  for (const auto& c : cases)
  {
    AcuvaneTempDir dir("atomicwriter");
    const std::string old = dir.Path + "/old";
    AcuvaneWriteFile(old, OldBytes);
    ASSERT_TRUE(vtksys::SystemTools::MakeDirectory(dir.Path + "/dir").IsSuccess());
    AcuvaneWriteFile(dir.Path + "/dir/inside", OldBytes);
    // Taken after the set-up and compared at the end, so it catches a leftover temporary as well
    // as a "missing" folder made by the save.
    const std::vector<std::string> before = AcuvaneFolderEntries(dir.Path);

    std::string error;
    bool saved = false;
    const std::string name = dir.Path + "/" + c.Name;
    if (c.How == DiskFull)
    {
      // A file size limit plays the full disk: the 15 bytes of NewBytes cross 8, and the write
      // fails with "File too large". The limit object is gone before the checks below.
      AcuvaneFileSizeLimit limit(8);
      saved = vtkAtomicFileWriter::SaveBytes(name, NewBytes.data(), NewBytes.size(), error);
    }
    else
    {
      saved = vtkAtomicFileWriter::Save(name,
        [&c](std::ostream& os) {
          os << NewBytes;
          if (c.How == WriterBreaksTheStream)
          {
            // The callback still returns true in this case, so the save must look at the stream's
            // state as well as at the returned value.
            os.setstate(std::ios::badbit);
          }
          return c.How != WriterReportsFailure;
        },
        error);
    }
    EXPECT_FALSE(saved) << c.Label;
    std::string expected = c.Error;
    const std::string::size_type folder = expected.find('%');
    // "no file name" contains no folder and is compared as it stands.
    if (folder != std::string::npos)
    {
      expected.replace(folder, 1, dir.Path);
    }
    EXPECT_NE(error.find(expected), std::string::npos) << c.Label << ": " << error;
    // For the rows that save to "old" this is the target itself; for the others it is a bystander
    // that must not change either.
    EXPECT_EQ(AcuvaneReadFile(old), OldBytes) << c.Label;
    EXPECT_EQ(AcuvaneReadFile(dir.Path + "/dir/inside"), OldBytes) << c.Label;
    EXPECT_EQ(AcuvaneFolderEntries(dir.Path), before) << c.Label;
  }
}

TEST(AtomicFileWriter, AWriterDestroyedOrRefusedRemovesItsTemporary)
{
  AcuvaneTempDir dir("atomicwriter");
  const std::string file = dir.Path + "/file";
  AcuvaneWriteFile(file, OldBytes);
  {
    // Leaves the block without Commit, so the destructor alone has to remove the temporary.
    vtkAtomicFileWriter writer(file);
    ASSERT_TRUE(writer.Open()) << writer.GetError();
    writer.GetStream() << NewBytes;
    EXPECT_EQ(AcuvaneFolderEntries(dir.Path).size(), 2u) << "the temporary is beside the file";
  }
  EXPECT_EQ(AcuvaneFolderEntries(dir.Path), std::vector<std::string>{ "file" });
  EXPECT_EQ(AcuvaneReadFile(file), OldBytes);

  // The target became a folder after Open: the rename is refused.
  const std::string late = dir.Path + "/late";
  vtkAtomicFileWriter writer(late);
  ASSERT_TRUE(writer.Open()) << writer.GetError();
  writer.GetStream() << NewBytes;
  // Made only after Open has succeeded, so that the refusal comes from the rename in Commit and
  // not from an earlier check.
  ASSERT_TRUE(vtksys::SystemTools::MakeDirectory(late).IsSuccess());
  EXPECT_FALSE(writer.Commit());
  EXPECT_EQ(writer.GetError(), "cannot replace " + late + ": Is a directory");
  EXPECT_EQ(AcuvaneFolderEntries(dir.Path), (std::vector<std::string>{ "file", "late" }));
  EXPECT_FALSE(writer.Commit()) << "a failed writer stays failed";
}

// Saves killed before their rename (kill -9) leave their temporaries; the next save into the
// folder removes those a day old, and nothing else.
TEST(AtomicFileWriter, TheNextSaveRemovesTemporariesADayOld)
{
  AcuvaneTempDir dir("atomicwriter");
  AcuvaneTempDir elsewhere("atomicwriter-victim");
  // Runs a save in a child that dies before Commit, and finds the temporary's random name by
  // comparing the folder's listing before and after. Returns an empty string if nothing new is
  // there.
  const auto killedSave = [&](const std::string& file) {
    const std::vector<std::string> before = AcuvaneFolderEntries(dir.Path);
    const pid_t child = fork();
    if (child == 0)
    {
      vtkAtomicFileWriter writer(file);
      writer.Open();
      writer.GetStream() << NewBytes;
      // SIGKILL cannot be caught, so the writer's destructor never runs and the temporary stays.
      raise(SIGKILL);
    }
    // The listing below must wait until the child is dead, or the temporary might not be there
    // yet.
    waitpid(child, nullptr, 0);
    std::vector<std::string> left;
    for (const std::string& name : AcuvaneFolderEntries(dir.Path))
    {
      if (std::find(before.begin(), before.end(), name) == before.end())
      {
        left.push_back(name);
      }
    }
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a lambda returning a
    // string does not allow.
    EXPECT_EQ(left.size(), 1u) << "the killed save's temporary";
    return left.empty() ? std::string() : left[0];
  };
  // Sets both access and modification time back by the given hours. AT_SYMLINK_NOFOLLOW ages a
  // link itself and not the victim behind it.
  const auto age = [&](const std::string& name, int hours) {
    const timespec then[2] = { { time(nullptr) - hours * 3600, 0 },
      { time(nullptr) - hours * 3600, 0 } };
    utimensat(AT_FDCWD, (dir.Path + "/" + name).c_str(), then, AT_SYMLINK_NOFOLLOW);
  };
  const std::string stale = killedSave(dir.Path + "/scene.scnx");
  const std::string fresh = killedSave(dir.Path + "/scene.scnx");
  // A temporary of another target: cleaning goes by folder, not by the name being saved.
  const std::string staleOfAnother = killedSave(dir.Path + "/registry");
  // The ages are set only after all three killed saves, so that none of those meets an old
  // temporary. 25 and 23 hours lie on either side of the one-day limit.
  age(stale, 25);
  age(fresh, 23);
  age(staleOfAnother, 48);
  // Other names a day old: other programs' temporaries, a user's own hidden files, and our
  // pattern on what is not a regular file.
  const std::string victim = elsewhere.Path + "/victim";
  AcuvaneWriteFile(victim, OldBytes);
  // The first six each miss the pattern in one respect: no suffix, no leading dot, five random
  // characters, a hyphen among them, no dot before them, and the suffix alone. The last two fit
  // the pattern but are a link and a folder.
  const std::vector<std::string> kept = { ".scene.scnx.Ab12Cd", "scene.scnx.Ab12Cd.acuvane-save",
    ".scene.scnx.Ab12C.acuvane-save", ".scene.scnx.Ab1-Cd.acuvane-save",
    ".scene.scnxAb12Cd.acuvane-save", ".acuvane-save",
    ".link.Ab12Cd.acuvane-save", ".folder.Ab12Cd.acuvane-save" };
  for (const std::string& name : kept)
  {
    const std::string path = dir.Path + "/" + name;
    if (name.rfind(".link", 0) == 0)
    {
      ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
    }
    else if (name.rfind(".folder", 0) == 0)
    {
      ASSERT_TRUE(vtksys::SystemTools::MakeDirectory(path).IsSuccess());
    }
    else
    {
      AcuvaneWriteFile(path, OldBytes);
    }
    // Well past a day, so that only the name or the kind of file can be what spares it.
    age(name, 48);
  }

  std::string error;
  ASSERT_TRUE(vtkAtomicFileWriter::SaveBytes(dir.Path + "/experiment.xml", "x", 1, error))
    << error;
  std::vector<std::string> expected = kept;
  expected.push_back(fresh);
  expected.push_back("experiment.xml");
  // The folder listing is compared in sorted order, and the fresh temporary's random name may fall
  // anywhere in it.
  std::sort(expected.begin(), expected.end());
  // Exactly two names must be missing, the two stale temporaries; the message gives them because
  // they differ on every run.
  EXPECT_EQ(AcuvaneFolderEntries(dir.Path), expected)
    << "stale " << stale << ", " << staleOfAnother;
  EXPECT_EQ(AcuvaneReadFile(victim), OldBytes);
}
