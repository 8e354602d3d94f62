/*
 * Fills one folder with a complete sample data set. Write has the volumes class make the images
 * first, then puts four text files beside them, each printed by a function that is handed an open
 * stream. Those functions take the phantom's positions from the static getters of the volumes
 * class instead of repeating the numbers, so images, sample session and README stay in agreement.
 * The output directory must be set before Write, and the first failure ends the run, leaving the
 * files already written in place.
 */
#include "vtkAcuvanePhantomGenerator.h"

#include "vtkAcuvanePhantomVolumes.h"
#include "vtkAcuvaneTrackerConfigurationFile.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>

#include <fstream>
#include <sstream>

vtkObjectFactoryNewMacro(vtkAcuvanePhantomGenerator);

namespace
{
using Volumes = vtkAcuvanePhantomVolumes;

// The README's numbers, in the stream's default formatting as the sample files have them.
std::string Numbers(const double* v, int n)
{
  // A fresh stream keeps the default of six significant digits, whatever formatting the caller's
  // stream has. Every number is followed by a space, the last one too: { 1, 0.5, -3 } gives "1 0.5
  // -3 ".
  std::ostringstream s;
  for (int c = 0; c < n; ++c)
  {
    s << v[c] << " ";
  }
  return s.str();
}

// The sample session, as the host saves it: the overlay of the first monitor model (mirrored
// left to right) over a table 500 mm out of the scanner, a plan from the needle's skin entry to
// target 1 and the needle of the validation volume. A new node's rotation, translation and slice
// offset are zero.
void SetSampleSession(vtkSCNXAcuvaneModuleNode* node)
{
  double entry[3], tip[3], target[3];
  Volumes::GetNeedleEntryRAS(entry);
  Volumes::GetNeedleTipRAS(tip);
  // Index 0 is the target that the README counts as target 1.
  Volumes::GetTargetRAS(0, target);
  node->SetHardwareIndex(0);
  node->SetSecondMonitorHorizontalFlip(true);
  node->SetSecondMonitorVerticalFlip(false);
  node->SetTableAtScanner(200.0);
  node->SetTableAtOverlay(700.0);
  // The S coordinate of the target, so this value follows when the target is moved.
  node->SetPatientAtScanner(target[2]);
  node->SetPlanEntryPoint(entry);
  node->SetPlanTargetPoint(target);
  // Plan and validation share the skin entry, so the two lines differ only in their far ends: the
  // target centre and the needle's tip.
  node->SetValidateEntryPoint(entry);
  node->SetValidateTargetPoint(tip);
  node->SetTimeOnCalibrateStep(185.0);
  node->SetTimeOnPlanStep(62.0);
  node->SetTimeOnInsertStep(240.0);
  node->SetTimeOnValidateStep(48.0);
}

void CalibrationLines(std::ostream& os)
{
  // A node of its own, filled afresh, so this file does not depend on whether the experiment was
  // saved before it.
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  SetSampleSession(node);
  node->SaveClibration(os);
}

void ExperimentLines(std::ostream& os)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  SetSampleSession(node);
  node->SaveExperiment(os);
}

void TrackerLines(std::ostream& os)
{
  // Tracker to phantom: the tracker sits 500 mm from the phantom origin along x; phantom to
  // image: the phantom frame is the image frame shifted to the body centre.
  vtkAcuvaneTrackerConfigurationFile tracker;
  tracker.NeedleToolPort = 0;
  tracker.ReferenceBodyToolPort = 1;
  // Row by row, so the translation is in elements 3, 7 and 11: the tracker's origin (0, 0, 0)
  // becomes (-500, 0, 0) in the phantom frame, and the next matrix takes that to (body[0] - 500,
  // body[1], 0) in the image.
  tracker.TrackerToPhantomMatrix = { 1, 0, 0, -500, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
  double body[2];
  Volumes::GetBodyCentre(body);
  tracker.PhantomToImageMatrix = { 1, 0, 0, body[0], 0, 1, 0, body[1], 0, 0, 1, 0, 0, 0, 0, 1 };
  tracker.ToolTipOffset[2] = 150.0;
  tracker.Write(os);
}

void ReadmeLines(std::ostream& os)
{
  double entry[3], tip[3], spacing[3];
  int dims[3];
  Volumes::GetNeedleEntryRAS(entry);
  Volumes::GetNeedleTipRAS(tip);
  Volumes::GetDimensions(dims);
  Volumes::GetSpacing(spacing);
  vtkNew<vtkMatrix4x4> ijkToRAS;
  Volumes::GetIJKToRASMatrix(ijkToRAS);
  // The last column of the matrix is its translation, which is where voxel (0, 0, 0) lands.
  const double firstVoxel[3] = { ijkToRAS->GetElement(0, 3), ijkToRAS->GetElement(1, 3),
    ijkToRAS->GetElement(2, 3) };
  os << "Synthetic CT phantom for needle guidance (Hounsfield units, int16).\n"
     << "Grid " << dims[0] << " x " << dims[1] << " x " << dims[2] << " voxels of " << spacing[0]
     << " x " << spacing[1] << " x " << spacing[2] << " mm, axial, Patient Position HFS.\n"
     << "Voxel (0, 0, 0) is at RAS (" << Numbers(firstVoxel, 3) << ") mm.\n\n"
     << "planning/dicom/*.dcm  planning CT, one DICOM series, one file per slice\n"
     << "planning.nrrd         the same volume as NRRD\n"
     << "validation/dicom/*.dcm  the phantom with the needle inserted, one DICOM series\n"
     << "validation.nrrd       the same validation volume as NRRD\n"
     << "calibration.xml       sample overlay calibration\n"
     << "experiment.xml        sample experiment: calibration, plan to target 1, validation\n"
     << "tracker.cfg           sample tracker configuration\n\n"
     << "Materials: air " << Volumes::Air << ", fat "
     << Volumes::Fat << ", soft tissue " << Volumes::SoftTissue
     << ", targets " << Volumes::Target << ", ribs "
     << Volumes::Rib << ", vertebra " << Volumes::Vertebra
     << ", needle " << Volumes::Needle << " HU.\n\n"
     << "Targets (centre RAS mm, diameter mm):\n";
  for (int t = 0; t < Volumes::NumberOfTargets; ++t)
  {
    double target[3];
    Volumes::GetTargetRAS(t, target);
    os << "  target " << t + 1 << ": " << Numbers(target, 3) << " diameter "
       << Volumes::GetTargetDiameter(t) << "\n";
  }
  // The heading names one S for all beads, read from bead 0; this holds as long as the beads share
  // a slice.
  double firstBead[3];
  Volumes::GetBeadRAS(0, firstBead);
  os << "Calibration beads (" << Volumes::GetBeadDiameter() << " mm, " << Volumes::Bead
     << " HU), all on the slice S = " << firstBead[2] << " mm, centre RAS mm:\n";
  for (int b = 0; b < Volumes::NumberOfBeads; ++b)
  {
    double bead[3];
    Volumes::GetBeadRAS(b, bead);
    os << "  bead " << b + 1 << ": " << Numbers(bead, 3) << "\n";
  }
  os << "Needle (validation volume only), towards target 1:\n"
     << "  skin entry RAS mm: " << Numbers(entry, 3) << "\n"
     << "  tip RAS mm:        " << Numbers(tip, 3) << "\n";
}

// The state is tested once, at the end: a failed open makes the writes do nothing and stays
// recorded in the stream, and close flushes the buffer, so a full disk also shows up there.
// Truncating keeps no tail of a longer old file.
bool WriteText(const std::string& path, void (*lines)(std::ostream&))
{
  std::ofstream os(path.c_str(), std::ios::out | std::ios::trunc);
  lines(os);
  os.close();
  return static_cast<bool>(os);
}
} // namespace

vtkAcuvanePhantomGenerator::vtkAcuvanePhantomGenerator() = default;

vtkAcuvanePhantomGenerator::~vtkAcuvanePhantomGenerator()
{
  this->SetOutputDirectory(nullptr);
}

// Needs a directory that is not null, since a std::string cannot be built from a null pointer;
// Write checks this before its first call.
std::string vtkAcuvanePhantomGenerator::Path(const char* relative) const
{
  return std::string(this->OutputDirectory) + "/" + relative;
}

int vtkAcuvanePhantomGenerator::Write()
{
  if (!this->OutputDirectory || !*this->OutputDirectory)
  {
    vtkErrorMacro("Write: no output directory set");
    return 0;
  }
  // The volumes go first because they create the folder when it is missing; opening a text file
  // would not create it.
  vtkNew<vtkAcuvanePhantomVolumes> volumes;
  volumes->SetOutputDirectory(this->OutputDirectory);
  if (!volumes->Write())
  {
    vtkErrorMacro("Write: the phantom's volumes were not written into " << this->OutputDirectory);
    return 0;
  }

  struct Text
  {
    const char* Name;
    void (*Lines)(std::ostream&);
  };
  const Text texts[] = { { "calibration.xml", CalibrationLines },
    { "experiment.xml", ExperimentLines }, { "tracker.cfg", TrackerLines },
    { "README.txt", ReadmeLines } };
  for (const Text& t : texts)
  {
    if (!WriteText(this->Path(t.Name), t.Lines))
    {
      vtkErrorMacro("Write: cannot write " << this->Path(t.Name));
      return 0;
    }
  }
  return 1;
}

void vtkAcuvanePhantomGenerator::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "OutputDirectory: " << (this->OutputDirectory ? this->OutputDirectory : "(none)")
     << "\n";
}
