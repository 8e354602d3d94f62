/*
 * Runs tables of paths through vtkFilePath's text functions, then asks IsFolder about entries that
 * exist on disk. The rows are compared as exact strings and need no such files. Each row's path is
 * streamed into its failure message, since the loop shares one line number.
 */
#include "AcuvaneTestSupport.h"

#include "vtkFilePath.h"

#include <gtest/gtest.h>

#include <string>

// Backslashes are part of a Linux name: vtksys's functions split there or drop a trailing one.
TEST(FilePath, SplitsAtSlashesOnly)
{
  // A trailing slash is dropped for Name but ends the folder for Folder, so "/data/ct/" gives "ct"
  // and "/data/ct", and joining the two does not give the path back.
  const struct
  {
    const char* Path;
    const char* Name;
    const char* Folder;
  } cases[] = {
    { "/data/ct/scan.nrrd", "scan.nrrd", "/data/ct" },
    { "/data/ct/", "ct", "/data/ct" },
    { "/data/ct", "ct", "/data" },
    { "scan.nrrd", "scan.nrrd", "." },
    { "/scan.nrrd", "scan.nrrd", "/" },
    { "/", "/", "/" },
    { "", "", "." },
    { "C:\\ct\\x.nrrd", "C:\\ct\\x.nrrd", "." },
    { "/tmp/a\\b.nrrd", "a\\b.nrrd", "/tmp" },
    { "/tmp/e/\\", "\\", "/tmp/e" },
  };
  for (const auto& c : cases)
  {
    EXPECT_EQ(vtkFilePath::Name(c.Path), c.Name) << c.Path;
    EXPECT_EQ(vtkFilePath::Folder(c.Path), c.Folder) << c.Path;
  }
}

TEST(FilePath, AnExtensionIsAddedOnceInAnyCase)
{
  const struct
  {
    const char* Path;
    const char* Result;
  } cases[] = {
    { "run1", "run1.xml" },
    { "run1.xml", "run1.xml" },
    { "run1.XML", "run1.XML" },
    { "run1.xml.bak", "run1.xml.bak.xml" },
    { "xml", "xml.xml" },
    { "", ".xml" },
  };
  for (const auto& c : cases)
  {
    EXPECT_EQ(vtkFilePath::WithExtension(c.Path, ".xml"), c.Result) << c.Path;
  }
}

TEST(FilePath, AFolderIsWhatTheSystemSays)
{
  AcuvaneTempDir dir("filepath");
  // The file's whole name is one backslash. If IsFolder dropped it, the path left would be the
  // folder itself and the answer wrongly true.
  const std::string file = AcuvaneWriteFile(dir.Path + "/\\", "");
  EXPECT_TRUE(vtkFilePath::IsFolder(dir.Path));
  EXPECT_TRUE(vtkFilePath::IsFolder(dir.Path + "/"));
  EXPECT_FALSE(vtkFilePath::IsFolder(file));
  EXPECT_FALSE(vtkFilePath::IsFolder(dir.Path + "/missing"));
  EXPECT_FALSE(vtkFilePath::IsFolder(""));
}
