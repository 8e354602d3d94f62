#include "vtkAcuvaneOverlayReslice.h"

#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkTransform.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace
{
// 6 x 5 x `slices` voxels, each a different value from offset - 300 to offset + 420: any wrong
// neighbour, weight or edge shows as another grey.
template <class T>
vtkSmartPointer<vtkImageData> SmallVolume(int slices, int type, int offset)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(6, 5, slices);
  image->AllocateScalars(type, 1);
  auto* v = static_cast<T*>(image->GetScalarPointer());
  for (int n = 0; n < 6 * 5 * slices; ++n)
  {
    v[n] = static_cast<T>(offset - 300 + ((n * 37) % 120) * 6);
  }
  return image;
}
}

// The overlay's own loop gives what vtkImageResliceToColors gives for the same settings, inside
// the volume, within the half-voxel border (the edge's values) and beyond it (the background),
// on oblique grids that reach well past the volume on every side; also for a volume of one
// slice, which has no interior; in luminance and in RGBA (every component); for signed 16-bit
// voxels, unsigned ones above 32767 and 32-bit ones.
TEST(AcuvaneOverlayReslice, SameGreyAsTheGeneralResliceEverywhere)
{
  const struct
  {
    int Components, Slices, Type, Offset;
  } volumes[] = { { 1, 4, VTK_SHORT, 0 }, { 4, 4, VTK_SHORT, 0 }, { 1, 1, VTK_SHORT, 0 },
    { 4, 1, VTK_SHORT, 0 }, { 4, 4, VTK_UNSIGNED_SHORT, 40000 },
    { 1, 4, VTK_UNSIGNED_SHORT, 40000 }, { 4, 4, VTK_INT, 0 } };
  for (const auto& form : volumes)
  {
    const int components = form.Components, slices = form.Slices;
    vtkSmartPointer<vtkImageData> volume;
    switch (form.Type)
    {
      case VTK_SHORT:
        volume = SmallVolume<short>(slices, form.Type, form.Offset);
        break;
      case VTK_UNSIGNED_SHORT:
        volume = SmallVolume<unsigned short>(slices, form.Type, form.Offset);
        break;
      default:
        volume = SmallVolume<int>(slices, form.Type, form.Offset);
    }
    vtkNew<vtkLookupTable> grey;
    grey->SetTableRange(form.Offset - 250.0, form.Offset + 350.0);
    grey->SetSaturationRange(0, 0);
    grey->SetValueRange(0, 1);
    grey->SetNumberOfTableValues(1021);
    grey->Build();
    const struct
    {
      double AboutX, AboutY, AboutZ, Zoom, Z;
    } cases[] = {
      { 0, 0, 0, 0.05, 1.0 },     // along the volume's axes: the general loop's own fast path
      { 30, 0, 20, 0.043, 1.7 },  // oblique
      { -12, 41, 75, 0.031, 0.2 },
      { 0, 90, 0, 0.05, 2.9 },    // a plane across the rows
      { 5, 5, 5, 0.05, -0.4 },    // within the lower border
      { 0, 0, 0, 0.05, -0.6 },    // beyond it: all black
    };
    for (const auto& c : cases)
    {
      // Output pixel (i, j) -> centred, scaled, turned, then moved to the volume's middle.
      vtkNew<vtkTransform> axes;
      axes->Translate(2.5, 2.0, c.Z);
      axes->RotateZ(c.AboutZ);
      axes->RotateY(c.AboutY);
      axes->RotateX(c.AboutX);
      axes->Scale(c.Zoom, c.Zoom, 1.0);
      axes->Translate(-100.0, -100.0, 0.0);
      vtkSmartPointer<vtkImageResliceToColors> reslices[2] = {
        vtkSmartPointer<vtkAcuvaneOverlayReslice>::New(),
        vtkSmartPointer<vtkImageResliceToColors>::New() };
      for (vtkImageResliceToColors* reslice : reslices)
      {
        reslice->SetInputData(volume);
        reslice->SetResliceAxes(axes->GetMatrix());
        reslice->SetOutputExtent(0, 199, 0, 199, 0, 0);
        reslice->SetOutputSpacing(1, 1, 1);
        reslice->SetOutputOrigin(0, 0, 0);
        reslice->SetOutputDimensionality(2);
        reslice->SetInterpolationModeToLinear();
        reslice->SetLookupTable(grey);
        reslice->SetOutputFormat(components == 4 ? VTK_RGBA : VTK_LUMINANCE);
        reslice->SetBackgroundColor(0, 0, 0, 255);
        reslice->Update();
      }
      ASSERT_EQ(reslices[0]->GetOutput()->GetNumberOfScalarComponents(), components);
      const auto* mine = static_cast<unsigned char*>(reslices[0]->GetOutput()->GetScalarPointer());
      const auto* general =
        static_cast<unsigned char*>(reslices[1]->GetOutput()->GetScalarPointer());
      int worst = 0, lit = 0;
      for (int n = 0; n < 200 * 200 * components; ++n)
      {
        worst = std::max(worst, std::abs(mine[n] - general[n]));
        lit += n % components == 0 && general[n] > 0;
      }
      EXPECT_LE(worst, 1) << components << " components, " << slices << " slices, type "
                          << form.Type << ", turn "
                          << c.AboutX << " " << c.AboutY << " " << c.AboutZ << " at z " << c.Z;
      if (slices > 1)
      {
        EXPECT_EQ(lit > 0, c.Z > -0.5) << "at z " << c.Z;
      }
    }
  }
}

// Values that are not numbers (a damaged float volume) are drawn black, and read nothing
// outside the table.
TEST(AcuvaneOverlayReslice, NotANumberIsBlack)
{
  vtkNew<vtkImageData> volume;
  volume->SetDimensions(6, 5, 4);
  volume->AllocateScalars(VTK_FLOAT, 1);
  auto* v = static_cast<float*>(volume->GetScalarPointer());
  std::fill(v, v + 6 * 5 * 4, std::numeric_limits<float>::quiet_NaN());
  vtkNew<vtkLookupTable> grey;
  grey->SetTableRange(0.0, 100.0);
  grey->Build();
  vtkNew<vtkTransform> oblique;
  oblique->Translate(2.5, 2.0, 1.5);
  oblique->RotateWXYZ(30.0, 1.0, 1.0, 0.0);
  oblique->Translate(-2.5, -2.0, 0.0);
  vtkNew<vtkAcuvaneOverlayReslice> reslice;
  reslice->SetInputData(volume);
  reslice->SetResliceAxes(oblique->GetMatrix());
  reslice->SetOutputExtent(0, 5, 0, 4, 0, 0);
  reslice->SetOutputDimensionality(2);
  reslice->SetInterpolationModeToLinear();
  reslice->SetLookupTable(grey);
  reslice->SetOutputFormatToLuminance();
  reslice->Update();
  const auto* out = static_cast<unsigned char*>(reslice->GetOutput()->GetScalarPointer());
  EXPECT_EQ(*std::max_element(out, out + 6 * 5), grey->GetPointer(0)[0]);
}

// RGBA output into memory of the caller's (the window's shared image): every pixel is written
// there, as the reslice's own output would hold it, and stays there as the slice moves; output
// of another size or format goes back to memory of its own and leaves the caller's alone.
TEST(AcuvaneOverlayReslice, WritesIntoMemoryItIsGiven)
{
  vtkSmartPointer<vtkImageData> volume = SmallVolume<short>(4, VTK_SHORT, 0);
  vtkNew<vtkLookupTable> grey;
  grey->SetTableRange(-250.0, 350.0);
  grey->SetSaturationRange(0, 0);
  grey->SetValueRange(0, 1);
  grey->Build();
  vtkNew<vtkTransform> axes;
  axes->Translate(2.5, 2.0, 1.7);
  axes->RotateZ(20);
  axes->RotateX(30);
  axes->Scale(0.05, 0.05, 1.0);
  axes->Translate(-50.0, -40.0, 0.0);
  vtkNew<vtkAcuvaneOverlayReslice> own, given;
  for (vtkAcuvaneOverlayReslice* reslice : { own.GetPointer(), given.GetPointer() })
  {
    reslice->SetInputData(volume);
    reslice->SetResliceAxes(axes->GetMatrix());
    reslice->SetOutputExtent(0, 99, 0, 79, 0, 0);
    reslice->SetOutputDimensionality(2);
    reslice->SetInterpolationModeToLinear();
    reslice->SetLookupTable(grey);
    reslice->SetOutputFormatToRGBA();
  }
  constexpr int Pixels = 100 * 80;
  std::vector<unsigned char> memory(4 * Pixels, 7);
  given->SetOutputMemory(memory.data(), Pixels);
  for (double z : { 1.7, 2.2 })
  {
    SCOPED_TRACE("slice at " + std::to_string(z));
    axes->GetMatrix()->SetElement(2, 3, z);
    own->Update();
    given->Update();
    ASSERT_EQ(given->GetOutput()->GetScalarPointer(), memory.data());
    const auto* expected = static_cast<unsigned char*>(own->GetOutput()->GetScalarPointer());
    EXPECT_TRUE(std::equal(memory.begin(), memory.end(), expected));
    int lit = 0;
    for (int n = 0; n < Pixels; ++n)
    {
      lit += memory[4 * n] > 0;
    }
    EXPECT_GT(lit, Pixels / 4) << "too little of the volume to compare";
  }
  const std::vector<unsigned char> before = memory;
  given->SetOutputExtent(0, 49, 0, 79, 0, 0);
  given->Update();
  EXPECT_NE(given->GetOutput()->GetScalarPointer(), memory.data());
  given->SetOutputExtent(0, 99, 0, 79, 0, 0);
  given->SetOutputFormatToLuminance();
  given->Modified();
  given->Update();
  EXPECT_NE(given->GetOutput()->GetScalarPointer(), memory.data());
  EXPECT_EQ(memory, before);
}
