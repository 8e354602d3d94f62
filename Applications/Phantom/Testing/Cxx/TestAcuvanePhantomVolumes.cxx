/*
 * Writes the phantom once and reads it back through the volume storage node in each form it takes
 * on disk: DICOM folder, single DICOM slice and NRRD file. Each loaded volume must have the
 * generator's dimensions and IJK-to-RAS matrix, show the targets at their positions, and contain
 * the needle only if it is the validation volume. Sampling goes through the loaded node's own
 * matrix, so an error in either the geometry or the voxel order shows up as a wrong intensity.
 */
#include "AcuvaneTestSupport.h"
#include <itkMetaDataObject.h>

#include "vtkAcuvanePhantomGenerator.h"
#include "vtkAcuvanePhantomVolumes.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXVolumeArchetypeStorageNode.h"

#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtksys/SystemTools.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{

// Uses the matrix the node was loaded with, not the generator's, and rounds to the nearest voxel;
// the position must lie inside the volume.
double VoxelAtRAS(vtkSCNXVolumeNode* volume, const double ras[3])
{
  vtkNew<vtkMatrix4x4> rasToIJK;
  volume->GetRASToIJKMatrix(rasToIJK);
  const double p[4] = { ras[0], ras[1], ras[2], 1.0 };
  double ijk[4];
  rasToIJK->MultiplyPoint(p, ijk);
  return volume->GetImageData()->GetScalarComponentAsDouble(static_cast<int>(std::lround(ijk[0])),
    static_cast<int>(std::lround(ijk[1])), static_cast<int>(std::lround(ijk[2])), 0);
}
} // namespace

TEST(AcuvanePhantomVolumes, EveryFormReadsBackWithTheGeneratorsGeometry)
{
  AcuvaneTempDir dir("acuvane-phantom");
  vtkNew<vtkAcuvanePhantomGenerator> generator;
  generator->SetOutputDirectory(dir.Path.c_str());
  ASSERT_EQ(generator->Write(), 1);

  vtkNew<vtkMatrix4x4> expected;
  vtkAcuvanePhantomVolumes::GetIJKToRASMatrix(expected);
  int dims[3];
  vtkAcuvanePhantomVolumes::GetDimensions(dims);

  struct Case
  {
    const char* File;
    bool Needle;
    bool DICOM;
  };
  // The second case names one slice of the series but is held to the same dimensions as the
  // others, so opening a single file has to bring in all 133 slices.
  const Case cases[] = { { "planning/dicom", false, true },
    { "planning/dicom/IM0061.dcm", false, true }, { "planning.nrrd", false, false },
    { "validation/dicom", true, true }, { "validation.nrrd", true, false } };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.File);
    vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
    storage->SetFileName((dir.Path + "/" + c.File).c_str());
    // A failed ASSERT ends the whole test, so the cases after it are not run; it also keeps the
    // code below from using image data that was never read.
    ASSERT_NE(storage->CanReadFile(), 0);
    vtkNew<vtkSCNXScalarVolumeNode> volume;
    ASSERT_EQ(storage->ReadData(volume), 1);

    int read[3];
    volume->GetImageData()->GetDimensions(read);
    for (int a = 0; a < 3; ++a)
    {
      EXPECT_EQ(read[a], dims[a]);
    }
    vtkNew<vtkMatrix4x4> m;
    volume->GetIJKToRASMatrix(m);
    for (int i = 0; i < 16; ++i)
    {
      // The tolerance allows for the geometry's trip through text, such as the DICOM decimal
      // strings, which the writer limits to six significant digits.
      EXPECT_NEAR(m->GetData()[i], expected->GetData()[i], 1e-4) << "element " << i;
    }
    // Slice 67 (k = 66) says Image Position (Patient) -102\-120\-90 (LPS): RAS (102, 120, -90).
    const double ijk[4] = { 0, 0, 66, 1 };
    double ras[4];
    m->MultiplyPoint(ijk, ras);
    EXPECT_NEAR(ras[0], 102.0, 1e-4);
    EXPECT_NEAR(ras[1], 120.0, 1e-4);
    EXPECT_NEAR(ras[2], -90.0, 1e-4);

    for (int t = 0; t < vtkAcuvanePhantomVolumes::NumberOfTargets; ++t)
    {
      double target[3];
      vtkAcuvanePhantomVolumes::GetTargetRAS(t, target);
      EXPECT_NEAR(VoxelAtRAS(volume, target), vtkAcuvanePhantomVolumes::Target, 8) << t;
    }
    double entry[3], tip[3], mid[3];
    vtkAcuvanePhantomVolumes::GetNeedleEntryRAS(entry);
    vtkAcuvanePhantomVolumes::GetNeedleTipRAS(tip);
    for (int a = 0; a < 3; ++a)
    {
      mid[a] = (entry[a] + tip[a]) / 2.0;
    }
    // Compares two truth values, so the planning forms are also checked for not having the needle.
    // Equality is exact because needle voxels carry no texture.
    EXPECT_EQ(VoxelAtRAS(volume, mid) == vtkAcuvanePhantomVolumes::Needle, c.Needle);

    // The image writer puts DICOM tags only into the series; the NRRD file gets none.
    if (c.DICOM)
    {
      std::string position;
      ASSERT_TRUE(itk::ExposeMetaData<std::string>(
        volume->GetMetaDataDictionary(), "0018|5100", position));
      // DICOM pads values to even length.
      EXPECT_EQ(position, "HFS ");
    }
  }
}
