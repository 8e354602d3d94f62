/// vtkAcuvanePhantomVolumes makes and writes the phantom's two volumes: a synthetic CT of a
/// torso-like phantom with four spherical targets and five calibration beads (the planning
/// volume) and the same phantom with a needle inserted towards the first target (the validation
/// volume). Every run writes the same
/// bytes. It needs nothing of the module: the host's own tests write their volumes with it.
///
/// Layout under the output directory: planning/dicom/ (one .dcm file per slice), planning.nrrd,
/// validation/dicom/ (likewise), validation.nrrd.
///
/// Geometry: the volume is axial, patient position head first supine. Voxel (i, j, k) lies at
/// RAS = IJKToRAS * (i, j, k, 1); all positions returned here (targets, needle) are RAS in
/// millimetres, at voxel centres where the phantom was drawn. Values are Hounsfield units.
#ifndef vtkAcuvanePhantomVolumes_h
#define vtkAcuvanePhantomVolumes_h

#include <vtkObject.h>

#include <cstdint>
#include <string>
#include <vector>

class vtkMatrix4x4;

class vtkAcuvanePhantomVolumes : public vtkObject
{
public:
  static vtkAcuvanePhantomVolumes* New();
  vtkTypeMacro(vtkAcuvanePhantomVolumes, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    NumberOfTargets = 4,
    NumberOfBeads = 5
  };

  /// Hounsfield units of the phantom's materials.
  enum Material
  {
    Air = -1000,
    Fat = -100,
    SoftTissue = 40,
    Target = 140,
    Rib = 600,
    Vertebra = 700,
    Bead = 1500,
    Needle = 3000
  };

  ///@{
  /// Folder to write into; created when missing. No default.
  vtkSetStringMacro(OutputDirectory);
  vtkGetStringMacro(OutputDirectory);
  ///@}

  /// Writes both volumes. Returns 1 on success; on failure reports why and returns 0.
  int Write();

  ///@{
  /// Voxel grid: 256 x 256 x 133 voxels of 0.8 x 0.8 x 1.5 mm, S from -189 to 9 mm.
  static void GetDimensions(int dims[3]);
  static void GetSpacing(double spacing[3]);
  ///@}

  /// Voxel index to RAS (mm), including the spacing and the position of voxel (0, 0, 0).
  static void GetIJKToRASMatrix(vtkMatrix4x4* ijkToRAS);

  ///@{
  /// Centre (RAS, mm) and diameter (mm) of target 0 to 3; target 0 is the needle's, target 3
  /// lies on the plane S = 0.
  static void GetTargetRAS(int index, double ras[3]);
  static double GetTargetDiameter(int index);
  ///@}

  ///@{
  /// Centre (RAS, mm) of calibration bead 0 to 4 and their diameter (mm): small bright
  /// spheres, all on the slice S = -45 mm, each centred on a voxel, for a calibration by
  /// point pairs.
  static void GetBeadRAS(int index, double ras[3]);
  static double GetBeadDiameter();
  ///@}

  ///@{
  /// Where the validation volume's needle crosses the skin, and its tip (RAS, mm).
  static void GetNeedleEntryRAS(double ras[3]);
  static void GetNeedleTipRAS(double ras[3]);
  ///@}

  /// The centre (R, A) of the body's elliptic cross-section, in mm.
  static void GetBodyCentre(double ra[2]);

  /// The phantom's voxels, i fastest, then j, then k.
  static std::vector<int16_t> MakeVolume(bool withNeedle);

protected:
  vtkAcuvanePhantomVolumes();
  ~vtkAcuvanePhantomVolumes() override;

private:
  vtkAcuvanePhantomVolumes(const vtkAcuvanePhantomVolumes&) = delete;
  void operator=(const vtkAcuvanePhantomVolumes&) = delete;

  char* OutputDirectory = nullptr;
};

#endif
