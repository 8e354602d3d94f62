// The registry file's format and the reading rules, on a registry of its own in a temporary
// folder (no Tk, no environment).
#include "AcuvaneFileChecks.h"
#include "AcuvaneTestSupport.h"

#include "vtkKWRegistry.h"

#include <vtkNew.h>

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

TEST(KWRegistry, WritesOneEscapedLinePerKeyInTheOrderStored)
{
  AcuvaneTempDir dir("kwregistry");
  vtkNew<vtkKWRegistry> registry;
  // The folder is made on the first write.
  const std::string file = dir.Path + "/lumora/registry";
  registry->SetFileName(file.c_str());
  ASSERT_EQ(registry->SetValue("OpenPath", "/data/a b=c"), 1);
  ASSERT_EQ(registry->SetValue("Odd", "line\nfeed\rreturn\\back"), 1);
  ASSERT_EQ(registry->SetValue("Empty", nullptr), 1);
  ASSERT_EQ(registry->SetValue("OpenPath", "/scans"), 1);
  const std::string expected = "OpenPath=/scans\n"                       // changed in its place
                               "Odd=line\\nfeed\\rreturn\\\\back\n"      // \n, \r and \ escaped
                               "Empty=\n";                               // null is stored empty
  EXPECT_EQ(AcuvaneReadFile(file), expected);
  EXPECT_FALSE(vtksys::SystemTools::FileExists(file + ".new"));
  EXPECT_EQ(registry->GetValue("Odd"), "line\nfeed\rreturn\\back");
}

TEST(KWRegistry, ReadsTheLinesItUnderstandsAndRewritesOnlyThose)
{
  AcuvaneTempDir dir("kwregistry");
  const std::string file = dir.Path + "/registry";
  AcuvaneWriteFile(file,
    "a=1\n"
    "no separator\n" // ignored
    "=no key\n"      // ignored
    "a=2\n"          // a key's first line is the one read
    "b=x=y\\t\\\n"   // the first '=' ends the key; an unknown escape gives its letter, a
                     // backslash at the end stays
    "c=\n");
  vtkNew<vtkKWRegistry> registry;
  registry->SetFileName(file.c_str());
  const struct
  {
    const char* Key;
    int Has;
    const char* Value;
  } cases[] = {
    { "a", 1, "1" },
    { "b", 1, "x=yt\\" },
    { "c", 1, "" },
    { "no separator", 0, "" },
    { "", 0, "" },
    { "a=1", 0, "" },
  };
  for (const auto& c : cases)
  {
    EXPECT_EQ(registry->HasValue(c.Key), c.Has) << c.Key;
    EXPECT_EQ(registry->GetValue(c.Key), c.Value) << c.Key;
  }

  // A key of two lines is set on both; lines that were not understood are gone.
  ASSERT_EQ(registry->SetValue("a", "3"), 1);
  EXPECT_EQ(AcuvaneReadFile(file), "a=3\na=3\nb=x=yt\\\\\nc=\n");
  ASSERT_EQ(registry->DeleteValue("a"), 1);
  EXPECT_EQ(AcuvaneReadFile(file), "b=x=yt\\\\\nc=\n");
  EXPECT_EQ(registry->DeleteValue("a"), 0);
}

TEST(KWRegistry, AFailedWriteKeepsTheFileAndReportsIt)
{
  AcuvaneTempDir dir("kwregistry");
  const std::string file = dir.Path + "/registry";
  AcuvaneWriteFile(file, "OpenPath=/old\n");
  vtkNew<vtkKWRegistry> registry;
  registry->SetFileName(file.c_str());
  AcuvaneEventCounter errors(registry, vtkCommand::ErrorEvent);
  {
    // A full disk, as far as this process is concerned.
    AcuvaneFileSizeLimit full(4);
    EXPECT_EQ(registry->SetValue("OpenPath", "/new"), 0);
  }
  EXPECT_EQ(registry->SetValue("bad=key", "v"), 0);
  EXPECT_EQ(errors.Count, 2);
  EXPECT_EQ(AcuvaneReadFile(file), "OpenPath=/old\n");
  EXPECT_EQ(AcuvaneFolderEntries(dir.Path), std::vector<std::string>{ "registry" });
}

// The registry used to be written to a fixed "<file>.new" first, following a link there.
TEST(KWRegistry, AChangeNeverGoesThroughWhatIsPlantedBesideOrAtTheFile)
{
  const struct
  {
    const char* Label;
    const char* Suffix; // after the registry's name; "" plants at the file itself
    bool Folder;        // a folder there, else a link to a file elsewhere
  } cases[] = {
    { "link at registry.new", ".new", false },
    { "folder at registry.new", ".new", true },
    { "link at the registry", "", false },
  };
  for (const auto& c : cases)
  {
    AcuvaneTempDir dir("kwregistry");
    AcuvaneTempDir elsewhere("kwregistry-victim");
    const std::string victim = elsewhere.Path + "/victim";
    AcuvaneWriteFile(victim, "OpenPath=/victim\n");
    const std::string file = dir.Path + "/registry";
    const std::string planted = file + c.Suffix;
    if (c.Folder)
    {
      ASSERT_TRUE(vtksys::SystemTools::MakeDirectory(planted).IsSuccess()) << c.Label;
    }
    else
    {
      ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0) << c.Label;
    }
    vtkNew<vtkKWRegistry> registry;
    registry->SetFileName(file.c_str());
    ASSERT_EQ(registry->SetValue("OpenPath", "/new"), 1) << c.Label;
    EXPECT_EQ(AcuvaneReadFile(file), "OpenPath=/new\n") << c.Label;
    EXPECT_EQ(AcuvaneReadFile(victim), "OpenPath=/victim\n") << c.Label;
  }
}

// A FIFO as the registry used to hang the host at start-up, /dev/zero to grow it without bound.
TEST(KWRegistry, ARegistryThatIsNoFileIsReportedReadAsEmptyAndNeverReplaced)
{
  AcuvaneTempDir dir("kwregistry");
  for (const AcuvaneNonFile& c : AcuvaneNonFiles(dir.Path, vtkKWRegistry::MaximumFileSize))
  {
    SCOPED_TRACE(c.Label);
    AcuvaneWatchdog watchdog("reading the registry from " + c.Label, 20);
    // Through a link, so that a wrong save replaces the link, never a device.
    const std::string file = dir.Path + "/registry";
    unlink(file.c_str());
    ASSERT_EQ(symlink(c.Path.c_str(), file.c_str()), 0);
    vtkNew<vtkKWRegistry> registry;
    registry->SetFileName(file.c_str());
    AcuvaneErrorRecorder errors(registry);
    EXPECT_EQ(registry->GetValue("OpenPath"), "");
    EXPECT_EQ(registry->HasValue("OpenPath"), 0);
    EXPECT_EQ(registry->SetValue("OpenPath", "/new"), 0);
    EXPECT_EQ(registry->DeleteValue("OpenPath"), 0);
    ASSERT_EQ(errors.Count(), 4) << errors.All();
    EXPECT_NE(errors.Last().find("Cannot read the registry " + file + ": " + c.Says),
      std::string::npos) << errors.Last();
    char target[4096] = {};
    ASSERT_GT(readlink(file.c_str(), target, sizeof(target) - 1), 0);
    EXPECT_EQ(std::string(target), c.Path);
  }
}
