/*
 * Tests the phantom generator by running it into temporary folders and checking what lands on
 * disk, and by sampling the volumes that vtkAcuvanePhantomVolumes builds in memory. FilesBelow
 * lists a folder tree so that two runs can be compared file by file, and VoxelAtRAS turns a
 * position in millimetres into a voxel value. Expected positions, sizes and intensities come
 * mostly from the static getters of vtkAcuvanePhantomVolumes, so those checks follow a change of
 * the phantom; the literal numbers, such as line counts and README texts, have to be updated by
 * hand.
 */
#include "AcuvaneTestSupport.h"
#include "vtkAcuvanePhantomGenerator.h"
#include "vtkAcuvanePhantomVolumes.h"

#include <vtkCommand.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtksys/Directory.hxx>
#include <vtksys/SystemTools.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace
{

// Recurses with the path relative to root, so the sets of two different roots compare equal when
// their trees match. Only files are inserted: an empty folder leaves no trace in the result.
std::set<std::string> FilesBelow(const std::string& root, const std::string& sub = "")
{
  std::set<std::string> files;
  vtksys::Directory dir;
  dir.Load(root + "/" + sub);
  for (unsigned long i = 0; i < dir.GetNumberOfFiles(); ++i)
  {
    const std::string name = dir.GetFile(i);
    if (name == "." || name == "..")
    {
      continue;
    }
    const std::string rel = sub.empty() ? name : sub + "/" + name;
    if (vtksys::SystemTools::FileIsDirectory(root + "/" + rel))
    {
      const std::set<std::string> inner = FilesBelow(root, rel);
      files.insert(inner.begin(), inner.end());
    }
    else
    {
      files.insert(rel);
    }
  }
  return files;
}

// Inverts the generator's matrix and takes the nearest voxel, i fastest. Target 0 at (30, 40, -90)
// gives i = (102 - 30) / 0.8 = 90, j = (120 - 40) / 0.8 = 100, k = (189 - 90) / 1.5 = 66, which is
// element (66 * 256 + 100) * 256 + 90 = 4351066. There is no range check, so the position must lie
// inside the grid.
int16_t VoxelAtRAS(const std::vector<int16_t>& voxels, const double ras[3])
{
  vtkNew<vtkMatrix4x4> rasToIJK;
  vtkAcuvanePhantomVolumes::GetIJKToRASMatrix(rasToIJK);
  rasToIJK->Invert();
  const double p[4] = { ras[0], ras[1], ras[2], 1.0 };
  double ijk[4];
  rasToIJK->MultiplyPoint(p, ijk);
  int dims[3];
  vtkAcuvanePhantomVolumes::GetDimensions(dims);
  const long i = std::lround(ijk[0]), j = std::lround(ijk[1]), k = std::lround(ijk[2]);
  return voxels[(k * dims[1] + j) * dims[0] + i];
}
} // namespace

TEST(AcuvanePhantomGenerator, WritesTheLayoutWithTheSameBytesEveryRun)
{
  AcuvaneTempDir first("acuvane-phantom"), second("acuvane-phantom");
  for (AcuvaneTempDir* dir : { &first, &second })
  {
    vtkNew<vtkAcuvanePhantomGenerator> generator;
    generator->SetOutputDirectory(dir->Path.c_str());
    ASSERT_EQ(generator->Write(), 1);
  }
  const std::set<std::string> files = FilesBelow(first.Path);
  // Comparing the name sets in full also catches a file that just one run wrote; the loop below
  // walks the first set alone.
  EXPECT_EQ(files, FilesBelow(second.Path));

  int dims[3];
  vtkAcuvanePhantomVolumes::GetDimensions(dims);
  for (const char* name : { "planning.nrrd", "validation.nrrd", "calibration.xml",
         "experiment.xml", "tracker.cfg", "README.txt", "planning/dicom/IM0001.dcm",
         "validation/dicom/IM0133.dcm" })
  {
    EXPECT_EQ(files.count(name), 1u) << name;
  }
  int slices = 0;
  for (const std::string& f : files)
  {
    // Adds 1 for each name ending in .dcm; the length test comes first because size() - 4 is
    // unsigned and would wrap for a shorter name.
    slices += f.size() > 4 && f.compare(f.size() - 4, 4, ".dcm") == 0;
    // Comparing inside EXPECT_TRUE makes a mismatch report the file name instead of printing the
    // contents of both files.
    EXPECT_TRUE(AcuvaneReadFile(first.Path + "/" + f) == AcuvaneReadFile(second.Path + "/" + f)) << f;
  }
  // One file per slice in each of the two series: 2 * 133 = 266.
  EXPECT_EQ(slices, 2 * dims[2]);
}

TEST(AcuvanePhantomGenerator, VolumeHoldsTargetsAndOnlyTheValidationHoldsTheNeedle)
{
  const std::vector<int16_t> planning = vtkAcuvanePhantomVolumes::MakeVolume(false);
  const std::vector<int16_t> validation = vtkAcuvanePhantomVolumes::MakeVolume(true);
  for (int t = 0; t < vtkAcuvanePhantomVolumes::NumberOfTargets; ++t)
  {
    double ras[3];
    vtkAcuvanePhantomVolumes::GetTargetRAS(t, ras);
    const double d = vtkAcuvanePhantomVolumes::GetTargetDiameter(t);
    EXPECT_GE(d, 5.0);
    EXPECT_LE(d, 10.0);
    // The tolerance of 8 is the amplitude of the texture MakeVolume adds to every voxel except air
    // and needle; those two are compared exactly further down.
    EXPECT_NEAR(VoxelAtRAS(planning, ras), vtkAcuvanePhantomVolumes::Target, 8) << "target " << t;
    // Just outside the sphere along R lies tissue again.
    ras[0] += d / 2.0 + 1.0;
    // The extra millimetre outweighs the rounding to the nearest voxel, at most 0.4 mm along R, so
    // the sample cannot fall back into the sphere.
    EXPECT_NEAR(VoxelAtRAS(planning, ras), vtkAcuvanePhantomVolumes::SoftTissue, 8);
  }

  // The calibration beads: bright at their centres, tissue a voxel beyond their radius, all on
  // one slice and centred on voxels (the slice and the voxel's own position).
  vtkNew<vtkMatrix4x4> toIJK;
  vtkAcuvanePhantomVolumes::GetIJKToRASMatrix(toIJK);
  toIJK->Invert();
  for (int b = 0; b < vtkAcuvanePhantomVolumes::NumberOfBeads; ++b)
  {
    // GetBeadRAS fills three elements; the fourth stays 1 so that MultiplyPoint applies the
    // translation.
    double ras[4] = { 0, 0, 0, 1 }, ijk[4];
    vtkAcuvanePhantomVolumes::GetBeadRAS(b, ras);
    EXPECT_EQ(ras[2], -45.0);
    toIJK->MultiplyPoint(ras, ijk);
    for (int c = 0; c < 3; ++c)
    {
      // Bead 0 at (-50, 36, -45) maps to i = 152 / 0.8 = 190, j = 84 / 0.8 = 105, k = 144 / 1.5 =
      // 96. A bead moved off this lattice would no longer be drawn symmetrically about its centre.
      EXPECT_NEAR(ijk[c], std::round(ijk[c]), 1e-9) << "bead " << b << " axis " << c;
    }
    EXPECT_NEAR(VoxelAtRAS(planning, ras), vtkAcuvanePhantomVolumes::Bead, 8) << "bead " << b;
    ras[1] += vtkAcuvanePhantomVolumes::GetBeadDiameter() / 2.0 + 0.8;
    EXPECT_NEAR(VoxelAtRAS(planning, ras), vtkAcuvanePhantomVolumes::SoftTissue, 8);
  }

  // The views go first to the landmark plane S = 0: it lies inside the volume, with more than
  // a target's radius of slices above it, and holds a target.
  vtkNew<vtkMatrix4x4> ijkToRAS;
  vtkAcuvanePhantomVolumes::GetIJKToRASMatrix(ijkToRAS);
  int dims[3];
  vtkAcuvanePhantomVolumes::GetDimensions(dims);
  EXPECT_LT(ijkToRAS->GetElement(2, 3), 0.0);
  // S of the last slice: -189 + 1.5 * 132 = 9 mm, above the 5 mm radius of the largest target.
  EXPECT_GT(ijkToRAS->GetElement(2, 3) + ijkToRAS->GetElement(2, 2) * (dims[2] - 1), 5.0);
  int onLandmarkPlane = 0;
  for (int t = 0; t < vtkAcuvanePhantomVolumes::NumberOfTargets; ++t)
  {
    double ras[3];
    vtkAcuvanePhantomVolumes::GetTargetRAS(t, ras);
    // Exact comparison works because the target positions are literals copied unchanged, not
    // computed.
    onLandmarkPlane += ras[2] == 0.0;
  }
  EXPECT_EQ(onLandmarkPlane, 1);

  double entry[3], tip[3], target[3], mid[3];
  vtkAcuvanePhantomVolumes::GetNeedleEntryRAS(entry);
  vtkAcuvanePhantomVolumes::GetNeedleTipRAS(tip);
  vtkAcuvanePhantomVolumes::GetTargetRAS(0, target);
  for (int c = 0; c < 3; ++c)
  {
    mid[c] = (entry[c] + tip[c]) / 2.0;
  }
  // Entry and tip share the S of target 0, which is a slice position, so the nearest voxel centre
  // is at most 0.4 mm off in R and in A, about 0.57 mm in all, and stays within the needle's 0.8
  // mm radius.
  EXPECT_EQ(VoxelAtRAS(validation, mid), vtkAcuvanePhantomVolumes::Needle);
  EXPECT_NEAR(VoxelAtRAS(planning, mid), vtkAcuvanePhantomVolumes::SoftTissue, 8);
  const double tipToTarget = std::sqrt(vtkMath::Distance2BetweenPoints(tip, target));
  // The tip stops 2 mm short of the centre of target 0, whose radius is 5 mm.
  EXPECT_LT(tipToTarget, vtkAcuvanePhantomVolumes::GetTargetDiameter(0) / 2.0);

  // The entry lies on the skin: just outside it is air, just inside tissue or fat.
  double outside[3] = { entry[0], entry[1] + 1.5, entry[2] };
  // With R = 55 the skin lies at A = 18 + 70 * sqrt(1 - (55 / 95)^2), about 75.1; the 1.5 mm step
  // is almost two voxels, enough to outweigh rounding on either side.
  EXPECT_EQ(VoxelAtRAS(planning, outside), vtkAcuvanePhantomVolumes::Air);
  double inside[3] = { entry[0], entry[1] - 1.5, entry[2] };
  EXPECT_GT(VoxelAtRAS(planning, inside), vtkAcuvanePhantomVolumes::Air);
}

TEST(AcuvanePhantomGenerator, SampleFilesUseTheKeyQuotedValueLines)
{
  AcuvaneTempDir dir("acuvane-phantom");
  vtkNew<vtkAcuvanePhantomGenerator> generator;
  generator->SetOutputDirectory(dir.Path.c_str());
  ASSERT_EQ(generator->Write(), 1);

  struct Case
  {
    const char* File;
    const char* LinePattern; // every line must match
    size_t Lines;
  };
  const Case cases[] = {
    // Calibration and experiment lines: one space, key, =, quoted value; the last one the
    // version that wrote the file.
    { "calibration.xml", "^ [A-Za-z]+=\"([-0-9.e ]*|[0-9.]+( \\(commit [0-9a-f]+\\))?)\"$", 11 },
    // The sample's six series lines are empty: it was planned on no volume; its study fields
    // are empty, its split numbers.
    { "experiment.xml", "^ [A-Za-z0-9]+=\"([-0-9.e ]*|[0-9.]+( \\(commit [0-9a-f]+\\))?)\"$", 39 },
    // Tracker lines: the key starts the line.
    { "tracker.cfg", "^[A-Za-z]+=\"[-0-9.e ]*\"$", 5 },
  };
  for (const Case& c : cases)
  {
    std::ifstream in((dir.Path + "/" + c.File).c_str());
    std::string line;
    size_t count = 0;
    while (std::getline(in, line))
    {
      ++count;
      EXPECT_TRUE(std::regex_match(line, std::regex(c.LinePattern))) << c.File << ": " << line;
      EXPECT_LE(line.size(), 255u);
    }
    // Also catches a file that could not be opened: the loop then reads no line and count stays 0.
    EXPECT_EQ(count, c.Lines) << c.File;
  }

  // Kept in a named string because the match results hold iterators into it.
  const std::string tracker = AcuvaneReadFile(dir.Path + "/tracker.cfg");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(tracker, m, std::regex("TrackerToPhantomMatrix=\"([^\"]*)\"")));
  std::istringstream numbers(m[1].str());
  double v;
  int n = 0;
  // Stops at the first word that is not a number, so a malformed value shows up as a count other
  // than 16, the elements of a 4x4 matrix.
  while (numbers >> v)
  {
    ++n;
  }
  EXPECT_EQ(n, 16);

  const std::string readme = AcuvaneReadFile(dir.Path + "/README.txt");
  // The README counts from 1: its target 1 and bead 1 are index 0 in vtkAcuvanePhantomVolumes.
  EXPECT_NE(readme.find("target 1: 30 40 -90"), std::string::npos) << readme;
  EXPECT_NE(readme.find("skin entry RAS mm"), std::string::npos);
  EXPECT_NE(readme.find("all on the slice S = -45 mm"), std::string::npos) << readme;
  EXPECT_NE(readme.find("bead 1: -50 36 -45"), std::string::npos) << readme;
}

// A plain file stands where a parent folder is needed, so creating the folder fails whatever
// rights the user running the test has, which a read-only folder would not ensure.
TEST(AcuvanePhantomGenerator, UnwritableFolderIsAnErrorNotASilentSuccess)
{
  AcuvaneTempDir dir("acuvane-phantom");
  const std::string blocker = dir.Path + "/file";
  AcuvaneWriteFile(blocker, "not a folder");

  vtkNew<vtkAcuvanePhantomGenerator> generator;
  AcuvaneErrorRecorder errors(generator);

  generator->SetOutputDirectory((blocker + "/sub").c_str());
  EXPECT_EQ(generator->Write(), 0);
  generator->SetOutputDirectory(nullptr);
  EXPECT_EQ(generator->Write(), 0);
  // Two failed calls, two errors: each failure has to be reported exactly once.
  EXPECT_EQ(errors.Count(), 2) << errors.All();
}
