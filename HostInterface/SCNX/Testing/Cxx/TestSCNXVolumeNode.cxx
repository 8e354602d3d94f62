/*
 * These tests pin down how a volume node holds its voxel grid and geometry, points at display and
 * storage nodes by ID, and fills in a display node's window, level and threshold. The level tests
 * build a one-row image with a known mix of background and object values, hand it to a volume, let
 * the volume write into a display node and read the result back. The geometry tests use one
 * oblique matrix with known spacing and origin, directly and through a saved scene. The last test
 * bypasses the nodes and compares the histogram class with itself across scalar types. The tests
 * share no state beyond the two builder functions, so they can run in any order.
 */
#include <itkMetaDataObject.h>

#include "AcuvaneTestSupport.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXVolumeArchetypeStorageNode.h"
#include "vtkSCNXVolumeHistogram.h"

#include <vtkImageData.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkFloatArray.h>
#include <vtkShortArray.h>
#include <vtkUnsignedCharArray.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// An oblique grid: rotated 30 degrees about S, spacing 0.5 x 0.7 x 2, first voxel at (10, -20, 5).
void MakeObliqueIJKToRAS(vtkMatrix4x4* m)
{
  const double c = std::cos(vtkMath::RadiansFromDegrees(30.0));
  const double s = std::sin(vtkMath::RadiansFromDegrees(30.0));
  // Elements are in row order, so each of the first three columns is a rotated unit axis times its
  // spacing, and the fourth holds the first voxel's position. Column 0 is (c * 0.5, s * 0.5, 0),
  // whose length is 0.5.
  const double e[16] = { c * 0.5, -s * 0.7, 0, 10, s * 0.5, c * 0.7, 0, -20, 0, 0, 2, 5, 0, 0,
    0, 1 };
  m->DeepCopy(e);
}

// A volume of `n` voxels: values[i] for the first voxels, `fill` for the rest.
vtkSmartPointer<vtkImageData> MakeImage(int n, const std::vector<short>& values, short fill)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  // The voxels form a single row, so the scalar array needs exactly n values to match the
  // dimensions.
  image->SetDimensions(n, 1, 1);
  vtkNew<vtkShortArray> scalars;
  scalars->SetNumberOfValues(n);
  for (int i = 0; i < n; ++i)
  {
    // An empty list gives a constant image of `fill`; entries beyond n are ignored.
    scalars->SetValue(i, i < static_cast<int>(values.size()) ? values[i] : fill);
  }
  image->GetPointData()->SetScalars(scalars);
  return image;
}
} // namespace

TEST(SCNXVolumeNode, Defaults)
{
  vtkNew<vtkSCNXScalarVolumeNode> volume;
  EXPECT_EQ(volume->GetLabelMap(), 0);
  EXPECT_EQ(volume->GetImageData(), nullptr);
  EXPECT_EQ(volume->GetDisplayNodeID(), nullptr);
  EXPECT_EQ(volume->GetStorageNodeID(), nullptr);
  EXPECT_EQ(volume->GetDisplayNode(), nullptr);
  EXPECT_STREQ(volume->GetNodeTagName(), "Volume");
  EXPECT_FALSE(volume->GetMetaDataDictionary().HasKey("0018|5100"));
  vtkNew<vtkMatrix4x4> m;
  // A new vtkMatrix4x4 is already identity, so it is zeroed first; otherwise the check below would
  // pass even if the volume wrote nothing.
  m->Zero();
  volume->GetIJKToRASMatrix(m);
  EXPECT_TRUE(m->IsIdentity());

  vtkNew<vtkSCNXScalarVolumeDisplayNode> display;
  // The automatic level test relies on 256 and 128 to recognise a display node that was left
  // alone.
  EXPECT_EQ(display->GetWindow(), 256.0);
  EXPECT_EQ(display->GetLevel(), 128.0);
  EXPECT_EQ(display->GetAutoWindowLevel(), 1);
  EXPECT_EQ(display->GetInterpolate(), 1);
  EXPECT_EQ(display->GetAutoThreshold(), 0);
  EXPECT_EQ(display->GetApplyThreshold(), 0);
  EXPECT_EQ(display->GetColorNodeID(), nullptr);
  EXPECT_STREQ(display->GetNodeTagName(), "VolumeDisplay");
}

TEST(SCNXVolumeNode, MatricesAreFilledInPlaceAndConsistent)
{
  vtkNew<vtkSCNXScalarVolumeNode> volume;
  vtkNew<vtkMatrix4x4> ijkToRAS;
  MakeObliqueIJKToRAS(ijkToRAS);
  volume->SetIJKToRASMatrix(ijkToRAS);
  ijkToRAS->SetElement(0, 3, 999.0); // the node keeps its own copy
  MakeObliqueIJKToRAS(ijkToRAS);

  vtkNew<vtkMatrix4x4> got, rasToIJK, directions;
  vtkMatrix4x4* const gotPointer = got;
  volume->GetIJKToRASMatrix(got);
  EXPECT_EQ(static_cast<vtkMatrix4x4*>(got), gotPointer);
  volume->GetRASToIJKMatrix(rasToIJK);
  volume->GetIJKToRASDirectionMatrix(directions);
  for (int i = 0; i < 16; ++i)
  {
    EXPECT_NEAR(got->GetData()[i], ijkToRAS->GetData()[i], 1e-12) << i;
  }
  // A voxel goes to RAS and back.
  const double ijk[4] = { 3, 4, 5, 1 };
  double ras[4], back[4];
  // With this grid, voxel (3, 4, 5) lands at about R = 10 + 1.299 - 1.4 = 9.899, A = -20 + 0.75 +
  // 2.425 = -16.825 and S = 5 + 2 * 5 = 15. The inverse matrix has to bring that back to (3, 4,
  // 5).
  got->MultiplyPoint(ijk, ras);
  rasToIJK->MultiplyPoint(ras, back);
  for (int a = 0; a < 3; ++a)
  {
    EXPECT_NEAR(back[a], ijk[a], 1e-9);
  }
  // Directions: unit columns, no translation.
  const double c = std::cos(vtkMath::RadiansFromDegrees(30.0));
  const double s = std::sin(vtkMath::RadiansFromDegrees(30.0));
  const double unit[16] = { c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
  for (int i = 0; i < 16; ++i)
  {
    EXPECT_NEAR(directions->GetData()[i], unit[i], 1e-12) << i;
  }
  double spacing[3], origin[3];
  volume->GetSpacing(spacing);
  volume->GetOrigin(origin);
  // Spacing is the length of a matrix column, which takes a square root, hence the tolerance. The
  // origin is the fourth column unchanged, so it is compared exactly.
  EXPECT_NEAR(spacing[0], 0.5, 1e-12);
  EXPECT_NEAR(spacing[1], 0.7, 1e-12);
  EXPECT_NEAR(spacing[2], 2.0, 1e-12);
  EXPECT_EQ(origin[0], 10.0);
  EXPECT_EQ(origin[1], -20.0);
  EXPECT_EQ(origin[2], 5.0);

  // Setting the same matrix again is no change.
  const vtkMTimeType mtime = volume->GetMTime();
  volume->SetIJKToRASMatrix(ijkToRAS);
  EXPECT_EQ(volume->GetMTime(), mtime);
}

TEST(SCNXVolumeNode, FindsAndObservesItsDisplayNodeInTheScene)
{
  vtkNew<vtkSCNXScene> scene;
  vtkNew<vtkSCNXScalarVolumeNode> volume;
  vtkNew<vtkSCNXScalarVolumeDisplayNode> display;
  vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
  // The nodes join the scene before the volume refers to them, because the references are made
  // from the IDs they carry there.
  scene->AddNode(display);
  scene->AddNode(storage);
  scene->AddNode(volume);
  volume->SetAndObserveDisplayNodeID(display->GetID());
  volume->SetAndObserveStorageNodeID(storage->GetID());
  EXPECT_EQ(volume->GetDisplayNode(), display.GetPointer());
  EXPECT_EQ(volume->GetScalarVolumeDisplayNode(), display.GetPointer());
  EXPECT_EQ(volume->GetStorageNode(), storage.GetPointer());

  // The counter is attached after the references are set, so it sees only events caused by the
  // changes below.
  AcuvaneEventCounter displayModified(volume, vtkSCNXVolumeNode::DisplayModifiedEvent);
  display->SetWindow(100.0);
  EXPECT_EQ(displayModified.Count, 1);
  display->SetWindow(100.0); // no change, no event
  EXPECT_EQ(displayModified.Count, 1);

  // The reference now names an ID that no node in this scene carries. The lookup must give null
  // rather than the old node, and the old node's changes must stop reaching the volume.
  volume->UpdateReferenceID(display->GetID(), "vtkSCNXScalarVolumeDisplayNode99");
  EXPECT_STREQ(volume->GetDisplayNodeID(), "vtkSCNXScalarVolumeDisplayNode99");
  EXPECT_EQ(volume->GetDisplayNode(), nullptr);
  display->SetWindow(50.0); // no longer observed
  EXPECT_EQ(displayModified.Count, 1);
}

TEST(SCNXVolumeNode, AutoLevelsComeFromTheHistogramOfTheObject)
{
  // Half the voxels background (-1000), the object 0..99 once each (repeated 10 times).
  std::vector<short> object;
  for (int r = 0; r < 10; ++r)
    for (short v = 0; v < 100; ++v)
      object.push_back(v);
  vtkSmartPointer<vtkImageData> image = MakeImage(2000, object, -1000);

  struct Case
  {
    int AutoWindowLevel;
    int AutoThreshold;
    bool ExpectLevels;
    bool ExpectThreshold;
  };
  // The two flags are independent: each one alone must change its own settings and leave the
  // other's at their defaults, and with both off nothing is written. Automatic window and level
  // are on by default, so the loop sets both flags explicitly.
  const Case cases[] = { { 1, 0, true, false }, { 0, 1, false, true }, { 0, 0, false, false } };
  for (const Case& c : cases)
  {
    vtkNew<vtkSCNXScalarVolumeDisplayNode> display;
    display->SetAutoWindowLevel(c.AutoWindowLevel);
    display->SetAutoThreshold(c.AutoThreshold);
    vtkNew<vtkSCNXScalarVolumeNode> volume;
    volume->SetAndObserveImageData(image);
    volume->CalculateAutoLevels(display, nullptr);
    if (c.ExpectLevels)
    {
      // The object's 1st to 99th percentile: about 1 to 99, not the background.
      EXPECT_NEAR(display->GetLevel(), 50.0, 2.0);
      EXPECT_NEAR(display->GetWindow(), 98.0, 3.0);
    }
    else
    {
      EXPECT_EQ(display->GetWindow(), 256.0);
      EXPECT_EQ(display->GetLevel(), 128.0);
    }
    if (c.ExpectThreshold)
    {
      // The lower threshold may lie anywhere that drops the background at -1000 and still keeps
      // the object's lowest value, 0. The upper one is the largest voxel value.
      EXPECT_GT(display->GetLowerThreshold(), -1000.0);
      EXPECT_LE(display->GetLowerThreshold(), 0.0);
      EXPECT_EQ(display->GetUpperThreshold(), 99.0);
    }
    else
    {
      // The maximum double is the untouched default, which shows that no threshold was written.
      EXPECT_EQ(display->GetUpperThreshold(), VTK_DOUBLE_MAX);
    }
  }

  // A constant volume still gets a usable window; no image or display: nothing happens.
  vtkNew<vtkSCNXScalarVolumeDisplayNode> display;
  vtkNew<vtkSCNXScalarVolumeNode> constant;
  // With no listed values all ten voxels are 7, so the value range has zero width; the window must
  // come out as 1 instead, centred on 7.
  constant->SetAndObserveImageData(MakeImage(10, {}, 7));
  constant->CalculateAutoLevels(display, nullptr);
  EXPECT_EQ(display->GetWindow(), 1.0);
  EXPECT_EQ(display->GetLevel(), 7.0);
  vtkNew<vtkSCNXScalarVolumeNode> empty;
  empty->CalculateAutoLevels(nullptr, nullptr);
  // The display still holds the constant volume's levels, so a window of 1 shows that a volume
  // without an image leaves it as it was.
  empty->CalculateAutoLevels(display, nullptr);
  EXPECT_EQ(display->GetWindow(), 1.0);
}

TEST(SCNXVolumeNode, AVolumeOpensAtItsFilesFirstWindowAndLevel)
{
  // The histogram of this image gives about W 98 / L 50.
  std::vector<short> object;
  for (short v = 0; v < 100; ++v)
    object.push_back(v);
  vtkSmartPointer<vtkImageData> image = MakeImage(200, object, -1000);
  struct Pair
  {
    const char* Name;
    double Window;
    double Level;
  };
  struct Case
  {
    const char* What;
    // Values are std::string rather than a plain pointer so that one can carry an embedded NUL,
    // which needs its length given explicitly.
    std::vector<std::pair<const char*, std::string>> Tags;
    std::vector<Pair> Pairs; // the first is the one the volume opens at; none: the histogram's
  };
  // In the tags the centre (0028|1050) comes before the width (0028|1051), while the expected
  // pairs list the window first. Several values are separated by a backslash and matched by
  // position: "40\\-600" with "400\\1500" gives 400/40 and 1500/-600. A pair takes the explanation
  // at its position as its name, or else one made from its numbers, as in "W 2500 / L 300.5". A
  // pair with a missing partner, text that is not wholly a finite number, or a width of zero or
  // less is dropped, and the next good pair moves up to first.
  const Case cases[] = {
    { "one pair, padded as DICOM pads", { { "0028|1050", "35" }, { "0028|1051", "100 " } },
      { { "W 100 / L 35", 100, 35 } } },
    { "two pairs and their explanations",
      { { "0028|1050", "40\\-600" }, { "0028|1051", "400\\1500" },
        { "0028|1055", "ABDOMEN\\LUNG " } },
      { { "ABDOMEN", 400, 40 }, { "LUNG", 1500, -600 } } },
    { "an explanation for the first pair only",
      { { "0028|1050", " 40 \\ 300.5" }, { "0028|1051", "400\\2.5E3" }, { "0028|1055", "SOFT" } },
      { { "SOFT", 400, 40 }, { "W 2500 / L 300.5", 2500, 300.5 } } },
    { "padded with a NUL", { { "0028|1050", std::string("35\0", 3) }, { "0028|1051", "85" } },
      { { "W 85 / L 35", 85, 35 } } },
    { "more centres than widths", { { "0028|1050", "40\\50" }, { "0028|1051", "400" } },
      { { "W 400 / L 40", 400, 40 } } },
    { "a malformed first pair is left out",
      { { "0028|1050", "brain\\40" }, { "0028|1051", "100\\400" } },
      { { "W 400 / L 40", 400, 40 } } },
    { "no tags", {}, {} },
    { "a centre without a width", { { "0028|1050", "35" } }, {} },
    { "empty values", { { "0028|1050", "  " }, { "0028|1051", "" } }, {} },
    { "not a number", { { "0028|1050", "brain" }, { "0028|1051", "100" } }, {} },
    { "a number and more", { { "0028|1050", "35HU" }, { "0028|1051", "100" } }, {} },
    { "NaN", { { "0028|1050", "NaN" }, { "0028|1051", "100" } }, {} },
    { "infinite", { { "0028|1050", "35" }, { "0028|1051", "1e999" } }, {} },
    { "a zero width", { { "0028|1050", "35" }, { "0028|1051", "0" } }, {} },
    { "a negative width", { { "0028|1050", "35" }, { "0028|1051", "-100" } }, {} },
  };
  for (const Case& c : cases)
  {
    // Failures inside the loop would otherwise not tell which row they belong to.
    SCOPED_TRACE(c.What);
    vtkNew<vtkSCNXScalarVolumeNode> volume;
    volume->SetAndObserveImageData(image);
    itk::MetaDataDictionary dictionary;
    for (const auto& tag : c.Tags)
    {
      itk::EncapsulateMetaData<std::string>(dictionary, tag.first, tag.second);
    }
    volume->SetMetaDataDictionary(dictionary);

    const auto pairs = volume->GetFileWindowLevels();
    // This stops the test on a mismatch, because the loop below indexes the expected pairs by the
    // actual count.
    ASSERT_EQ(pairs.size(), c.Pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i)
    {
      EXPECT_EQ(pairs[i].Name, c.Pairs[i].Name) << i;
      EXPECT_EQ(pairs[i].Window, c.Pairs[i].Window) << i;
      EXPECT_EQ(pairs[i].Level, c.Pairs[i].Level) << i;
    }

    // Two display nodes are used so that the opening levels and the automatic ones can be compared
    // without one overwriting the other.
    vtkNew<vtkSCNXScalarVolumeDisplayNode> opening;
    volume->CalculateInitialLevels(opening, nullptr);
    vtkNew<vtkSCNXScalarVolumeDisplayNode> automatic;
    volume->CalculateAutoLevels(automatic, nullptr);
    // Automatic levels stay the histogram's, whatever the file says.
    EXPECT_NEAR(automatic->GetLevel(), 50.0, 2.0);
    EXPECT_NEAR(automatic->GetWindow(), 98.0, 3.0);
    // Without a usable pair the opening levels must equal the automatic ones exactly, not just
    // roughly, so both have to come from the same calculation.
    EXPECT_EQ(opening->GetWindow(), c.Pairs.empty() ? automatic->GetWindow() : c.Pairs[0].Window);
    EXPECT_EQ(opening->GetLevel(), c.Pairs.empty() ? automatic->GetLevel() : c.Pairs[0].Level);
  }
}

TEST(SCNXVolumeNode, SceneFileKeepsGeometryAndReferences)
{
  vtkNew<vtkSCNXScene> scene;
  vtkNew<vtkSCNXScalarVolumeNode> volumeClass;
  vtkNew<vtkSCNXScalarVolumeDisplayNode> displayClass;
  vtkNew<vtkSCNXVolumeArchetypeStorageNode> storageClass;
  scene->RegisterNodeClass(volumeClass);
  scene->RegisterNodeClass(displayClass);
  scene->RegisterNodeClass(storageClass);

  vtkNew<vtkSCNXScalarVolumeNode> volume;
  vtkNew<vtkSCNXScalarVolumeDisplayNode> display;
  vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
  scene->AddNode(display);
  scene->AddNode(storage);
  scene->AddNode(volume);
  vtkNew<vtkMatrix4x4> ijkToRAS;
  MakeObliqueIJKToRAS(ijkToRAS);
  volume->SetIJKToRASMatrix(ijkToRAS);
  volume->SetLabelMap(1);
  // The name holds characters that are special in XML, so it survives only if writing escapes them
  // and reading restores them.
  volume->SetName("CT <1> & \"more\"");
  volume->SetAndObserveDisplayNodeID(display->GetID());
  volume->SetAndObserveStorageNodeID(storage->GetID());
  // Window, level and interpolation are all set away from their defaults of 256, 128 and 1; a
  // value lost in the file would show up as a default after reading.
  display->SetWindowLevel(350.0, 40.0);
  display->SetInterpolate(0);
  display->SetColorNodeID("vtkLumoraColorTableNodeGrey");
  storage->SetFileName("/data/ct series");

  std::ostringstream file;
  ASSERT_EQ(scene->WriteToStream(file), 1);
  vtkNew<vtkSCNXScene> read;
  // The second scene gets its own registrations, since it shares nothing with the first and has to
  // create nodes of these classes from the text.
  read->RegisterNodeClass(volumeClass);
  read->RegisterNodeClass(displayClass);
  read->RegisterNodeClass(storageClass);
  ASSERT_EQ(read->ReadFromString(file.str().c_str()), 1) << file.str();

  auto* readVolume =
    vtkSCNXScalarVolumeNode::SafeDownCast(read->GetNthNodeByClass(0, "vtkSCNXScalarVolumeNode"));
  ASSERT_NE(readVolume, nullptr) << file.str();
  EXPECT_STREQ(readVolume->GetName(), "CT <1> & \"more\"");
  EXPECT_EQ(readVolume->GetLabelMap(), 1);
  vtkNew<vtkMatrix4x4> m;
  readVolume->GetIJKToRASMatrix(m);
  for (int i = 0; i < 16; ++i)
  {
    // The comparison is exact, so the text must carry enough digits to restore each double,
    // including irrational products such as 0.5 * cos 30°.
    EXPECT_EQ(m->GetData()[i], ijkToRAS->GetData()[i]) << i;
  }
  // The display node is reached through the volume, so this checks that the reference resolves
  // inside the new scene as well as that the node was read.
  auto* readDisplay = readVolume->GetScalarVolumeDisplayNode();
  ASSERT_NE(readDisplay, nullptr) << file.str();
  EXPECT_EQ(readDisplay->GetWindow(), 350.0);
  EXPECT_EQ(readDisplay->GetLevel(), 40.0);
  EXPECT_EQ(readDisplay->GetInterpolate(), 0);
  // No node with this ID was added to either scene; the reference is kept as text even though it
  // has nothing to resolve to.
  EXPECT_STREQ(readDisplay->GetColorNodeID(), "vtkLumoraColorTableNodeGrey");
  auto* readStorage = vtkSCNXVolumeArchetypeStorageNode::SafeDownCast(readVolume->GetStorageNode());
  ASSERT_NE(readStorage, nullptr);
  EXPECT_STREQ(readStorage->GetFileName(), "/data/ct series");
}

// Integer voxels of 8 and 16 bits are counted value by value, others voxel by voxel, and the
// counting is split among threads: the same values give the same histogram either way, at
// every size (a few voxels, or enough to keep every thread busy).
TEST(SCNXVolumeHistogram, EveryWayOfCountingGivesTheSameLevels)
{
  // With 7 voxels, 7 * 2 / 5 = 2 are background; with 300000 it is 120000.
  for (const vtkIdType n : { 7, 300000 })
  {
    vtkNew<vtkShortArray> shorts;
    vtkNew<vtkUnsignedCharArray> bytes;
    vtkNew<vtkFloatArray> floats;
    for (vtkIdType i = 0; i < n; ++i)
    {
      // Background at 3 (the first 40 %), an object from 60 to 250, skewed to the bright end.
      const int v = i < n * 2 / 5 ? 3 : 60 + static_cast<int>((i * 7919) % 191 * (i % 3 + 1) / 3);
      shorts->InsertNextValue(static_cast<short>(v));
      bytes->InsertNextValue(static_cast<unsigned char>(v));
      floats->InsertNextValue(static_cast<float>(v));
    }
    // The float array takes the voxel by voxel path, so its result serves as the yardstick for
    // both integer types.
    vtkNew<vtkSCNXVolumeHistogram> reference;
    ASSERT_EQ(reference->Compute(floats), 1);
    for (vtkDataArray* scalars : { static_cast<vtkDataArray*>(shorts), static_cast<vtkDataArray*>(bytes) })
    {
      vtkNew<vtkSCNXVolumeHistogram> histogram;
      ASSERT_EQ(histogram->Compute(scalars), 1);
      // Exact equality is required: the way of counting must not shift a level even slightly.
      EXPECT_EQ(histogram->GetMinimum(), reference->GetMinimum()) << scalars->GetClassName() << " " << n;
      EXPECT_EQ(histogram->GetMaximum(), reference->GetMaximum()) << scalars->GetClassName() << " " << n;
      EXPECT_EQ(histogram->GetBackgroundThreshold(), reference->GetBackgroundThreshold())
        << scalars->GetClassName() << " " << n;
      EXPECT_EQ(histogram->GetWindow(), reference->GetWindow()) << scalars->GetClassName() << " " << n;
      EXPECT_EQ(histogram->GetLevel(), reference->GetLevel()) << scalars->GetClassName() << " " << n;
    }
    // Agreement alone would also hold if all the paths were wrong in the same way, so the
    // reference is checked against the known data: the minimum is the background value, the
    // threshold lies above it, and the level falls inside the object.
    EXPECT_EQ(reference->GetMinimum(), 3.0);
    EXPECT_GT(reference->GetBackgroundThreshold(), 3.0);
    EXPECT_GT(reference->GetLevel(), 60.0);
  }
}
