#include "vtkAcuvanePhantomVolumes.h"

#include "vtkAcuvanePhantomImageWriter.h"

#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtksys/SystemTools.hxx>

#include <algorithm>
#include <cmath>

vtkObjectFactoryNewMacro(vtkAcuvanePhantomVolumes);

namespace
{
const int Dims[3] = { 256, 256, 133 };
const double Spacing[3] = { 0.8, 0.8, 1.5 };
// Position of voxel (0, 0, 0) in RAS. The grid runs towards patient right-to-left (-R) and
// anterior-to-posterior (-A) within a slice, as DICOM rows and columns do for HFS, and
// inferior-to-superior from slice to slice. The middle slice (k = 66) lies at S = -90, through
// target 1, and slice k = 126 at S = 0, the landmark plane the views go to first.
const double FirstVoxelRAS[3] = { 102.0, 120.0, -189.0 };
const double AxisSign[3] = { -1.0, -1.0, 1.0 };

// The body: an elliptic cylinder along S.
const double BodyCentre[2] = { 0.0, 18.0 };
const double BodyRadii[2] = { 95.0, 70.0 };
const double FatFrom = 0.92; // fat between this fraction of the body radii and the skin
const double RibFrom = 0.80, RibTo = 0.87;
const double RibPitch = 30.0, RibThickness = 8.0;
const double RibOriginS = -180.0; // a rib begins here and every RibPitch mm from it
const double VertebraCentre[2] = { 0.0, -28.0 };
const double VertebraRadius = 13.0;

const double Targets[vtkAcuvanePhantomVolumes::NumberOfTargets][3] = {
  { 30.0, 40.0, -90.0 }, { -35.0, 25.0, -60.0 }, { 20.0, 0.0, -120.0 }, { -30.0, 45.0, 0.0 }
};
const double TargetDiameters[vtkAcuvanePhantomVolumes::NumberOfTargets] = { 10.0, 8.0, 6.0,
  8.0 };

// Calibration beads, all on one slice clear of ribs and targets, each centred on a voxel so that
// it is drawn symmetrically about its centre; spread out and off any line, for a point
// calibration.
const double BeadS = -45.0;
const double Beads[vtkAcuvanePhantomVolumes::NumberOfBeads][2] = {
  { -50.0, 36.0 }, { 46.0, 52.0 }, { 54.0, 0.0 }, { -42.0, -4.0 }, { 6.0, 60.0 }
};
const double BeadDiameter = 3.0;

const double NeedleEntryR = 55.0; // the needle enters the anterior skin here, in slice of target 0
const double NeedleTipShortOfTarget = 2.0;
const double NeedleRadius = 0.8;

double Square(double x)
{
  return x * x;
}

void EntryRAS(double ras[3])
{
  // The point of the anterior skin with R = NeedleEntryR.
  const double u = (NeedleEntryR - BodyCentre[0]) / BodyRadii[0];
  ras[0] = NeedleEntryR;
  ras[1] = BodyCentre[1] + BodyRadii[1] * std::sqrt(1.0 - u * u);
  ras[2] = Targets[0][2];
}

void TipRAS(double ras[3])
{
  double entry[3];
  EntryRAS(entry);
  double d[3], length = 0.0;
  for (int c = 0; c < 3; ++c)
  {
    d[c] = entry[c] - Targets[0][c];
    length += d[c] * d[c];
  }
  length = std::sqrt(length);
  for (int c = 0; c < 3; ++c)
  {
    ras[c] = Targets[0][c] + d[c] / length * NeedleTipShortOfTarget;
  }
}

double DistanceToSegment2(const double p[3], const double a[3], const double b[3])
{
  double ab[3], ap[3], ab2 = 0.0, t = 0.0;
  for (int c = 0; c < 3; ++c)
  {
    ab[c] = b[c] - a[c];
    ap[c] = p[c] - a[c];
    ab2 += ab[c] * ab[c];
    t += ab[c] * ap[c];
  }
  t = std::min(1.0, std::max(0.0, t / ab2));
  double d2 = 0.0;
  for (int c = 0; c < 3; ++c)
  {
    d2 += Square(ap[c] - t * ab[c]);
  }
  return d2;
}

// Small deterministic texture (-8..8 HU) so that the tissue is not perfectly flat; an integer
// hash keeps it identical on every machine.
int Noise(int i, int j, int k)
{
  uint32_t h = static_cast<uint32_t>(i) * 73856093u ^ static_cast<uint32_t>(j) * 19349663u ^
    static_cast<uint32_t>(k) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<int>(h % 17u) - 8;
}

int HounsfieldAt(const double ras[3], bool withNeedle, const double entry[3], const double tip[3])
{
  using G = vtkAcuvanePhantomVolumes;
  if (withNeedle && DistanceToSegment2(ras, entry, tip) <= NeedleRadius * NeedleRadius)
  {
    return G::Needle;
  }
  const double x = (ras[0] - BodyCentre[0]) / BodyRadii[0];
  const double y = (ras[1] - BodyCentre[1]) / BodyRadii[1];
  const double r = std::sqrt(x * x + y * y); // 1 on the skin
  if (r > 1.0)
  {
    return G::Air;
  }
  for (const auto& bead : Beads)
  {
    if (Square(ras[0] - bead[0]) + Square(ras[1] - bead[1]) + Square(ras[2] - BeadS) <=
      Square(BeadDiameter / 2.0))
    {
      return G::Bead;
    }
  }
  for (int t = 0; t < G::NumberOfTargets; ++t)
  {
    const double d2 =
      Square(ras[0] - Targets[t][0]) + Square(ras[1] - Targets[t][1]) + Square(ras[2] - Targets[t][2]);
    if (d2 <= Square(TargetDiameters[t] / 2.0))
    {
      return G::Target;
    }
  }
  if (Square(ras[0] - VertebraCentre[0]) + Square(ras[1] - VertebraCentre[1]) <=
    Square(VertebraRadius))
  {
    return G::Vertebra;
  }
  // Ribs: bands of the posterior half of a ring inside the body wall.
  double band = std::fmod(ras[2] - RibOriginS, RibPitch);
  if (band < 0.0)
  {
    band += RibPitch;
  }
  if (r >= RibFrom && r <= RibTo && ras[1] < BodyCentre[1] && band < RibThickness)
  {
    return G::Rib;
  }
  return r >= FatFrom ? G::Fat : G::SoftTissue;
}

} // namespace

vtkAcuvanePhantomVolumes::vtkAcuvanePhantomVolumes() = default;

vtkAcuvanePhantomVolumes::~vtkAcuvanePhantomVolumes()
{
  this->SetOutputDirectory(nullptr);
}

void vtkAcuvanePhantomVolumes::GetDimensions(int dims[3])
{
  std::copy(Dims, Dims + 3, dims);
}

void vtkAcuvanePhantomVolumes::GetSpacing(double spacing[3])
{
  std::copy(Spacing, Spacing + 3, spacing);
}

void vtkAcuvanePhantomVolumes::GetIJKToRASMatrix(vtkMatrix4x4* ijkToRAS)
{
  ijkToRAS->Identity();
  for (int r = 0; r < 3; ++r)
  {
    ijkToRAS->SetElement(r, r, AxisSign[r] * Spacing[r]);
    ijkToRAS->SetElement(r, 3, FirstVoxelRAS[r]);
  }
}

void vtkAcuvanePhantomVolumes::GetTargetRAS(int index, double ras[3])
{
  const int t = std::min(std::max(index, 0), static_cast<int>(NumberOfTargets) - 1);
  std::copy(Targets[t], Targets[t] + 3, ras);
}

double vtkAcuvanePhantomVolumes::GetTargetDiameter(int index)
{
  return TargetDiameters[std::min(std::max(index, 0), static_cast<int>(NumberOfTargets) - 1)];
}

void vtkAcuvanePhantomVolumes::GetBeadRAS(int index, double ras[3])
{
  const int b = std::min(std::max(index, 0), static_cast<int>(NumberOfBeads) - 1);
  ras[0] = Beads[b][0];
  ras[1] = Beads[b][1];
  ras[2] = BeadS;
}

double vtkAcuvanePhantomVolumes::GetBeadDiameter()
{
  return BeadDiameter;
}

void vtkAcuvanePhantomVolumes::GetNeedleEntryRAS(double ras[3])
{
  EntryRAS(ras);
}

void vtkAcuvanePhantomVolumes::GetNeedleTipRAS(double ras[3])
{
  TipRAS(ras);
}

void vtkAcuvanePhantomVolumes::GetBodyCentre(double ra[2])
{
  std::copy(BodyCentre, BodyCentre + 2, ra);
}

std::vector<int16_t> vtkAcuvanePhantomVolumes::MakeVolume(bool withNeedle)
{
  double entry[3], tip[3];
  EntryRAS(entry);
  TipRAS(tip);
  std::vector<int16_t> voxels(static_cast<size_t>(Dims[0]) * Dims[1] * Dims[2]);
  size_t n = 0;
  for (int k = 0; k < Dims[2]; ++k)
  {
    for (int j = 0; j < Dims[1]; ++j)
    {
      for (int i = 0; i < Dims[0]; ++i, ++n)
      {
        const int ijk[3] = { i, j, k };
        double ras[3];
        for (int c = 0; c < 3; ++c)
        {
          ras[c] = FirstVoxelRAS[c] + AxisSign[c] * Spacing[c] * ijk[c];
        }
        int hu = HounsfieldAt(ras, withNeedle, entry, tip);
        if (hu != Air && hu != Needle)
        {
          hu += Noise(i, j, k);
        }
        voxels[n] = static_cast<int16_t>(hu);
      }
    }
  }
  return voxels;
}

int vtkAcuvanePhantomVolumes::Write()
{
  if (!this->OutputDirectory || !*this->OutputDirectory)
  {
    vtkErrorMacro("Write: no output directory set");
    return 0;
  }
  const std::string folder(this->OutputDirectory);
  for (const char* dir : { "", "/planning/dicom", "/validation/dicom" })
  {
    if (!vtksys::SystemTools::MakeDirectory(folder + dir))
    {
      vtkErrorMacro("Write: cannot create directory " << folder + dir);
      return 0;
    }
  }

  struct Series
  {
    const char* Name;
    bool WithNeedle;
    int Number;
    const char* Description;
  };
  const Series series[] = { { "planning", false, 1, "Phantom planning CT" },
    { "validation", true, 2, "Phantom validation CT with needle" } };

  vtkNew<vtkMatrix4x4> ijkToRAS;
  GetIJKToRASMatrix(ijkToRAS);
  for (const Series& s : series)
  {
    const std::vector<int16_t> voxels = MakeVolume(s.WithNeedle);
    vtkNew<vtkAcuvanePhantomImageWriter> writer;
    writer->SetDimensions(const_cast<int*>(Dims));
    writer->SetIJKToRASMatrix(ijkToRAS);
    writer->SetSeriesNumber(s.Number);
    writer->SetSeriesDescription(s.Description);
    const std::string name(s.Name);
    if (!writer->WriteNRRD(voxels, folder + "/" + name + ".nrrd") ||
      !writer->WriteDICOMSeries(voxels, folder + "/" + name + "/dicom"))
    {
      vtkErrorMacro("Write: cannot write the " << name << " volume: " << writer->GetErrorText());
      return 0;
    }
  }

  return 1;
}

void vtkAcuvanePhantomVolumes::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "OutputDirectory: " << (this->OutputDirectory ? this->OutputDirectory : "(none)")
     << "\n";
}
