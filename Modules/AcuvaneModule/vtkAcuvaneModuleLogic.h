/// vtkAcuvaneModuleLogic is the module's logic: it holds the parameter node and acts on the host's
/// scene and slice views for the panel. It loads volume files into the scene in one of the
/// module's roles (with window and level set once, the file's own when it gives them, else the
/// data's, and then frozen), lines the three slice views up with a volume's own axes, turns the
/// axial ("Red") view to the patient position of the planning image, and reads the tracker
/// configuration file into the parameter node.
///
/// Contracts:
/// - The slice views are reached through the application logic of the base class (set by the
///   host); without one, the view operations do nothing. The scene is the base class's.
/// - Slice matrices are slice-to-RAS; volume matrices map IJK to RAS (see vtkSCNXVolumeNode).
/// - The parameter node is held through the observer manager; a change of it raises
///   ModifiedEvent on the logic.
/// - Failures are reported with vtkErrorMacro (observe ErrorEvent to catch them) and leave the
///   scene as it was at that point.
#ifndef vtkAcuvaneModuleLogic_h
#define vtkAcuvaneModuleLogic_h

#include "vtkLumoraModuleLogic.h"
#include "vtkSCNXAcuvaneModuleNode.h" // for VolumeType

#include <iosfwd>

class vtkLumoraApplication;
class vtkMatrix4x4;
class vtkSCNXScalarVolumeNode;
class vtkSCNXVolumeNode;

class vtkAcuvaneModuleLogic : public vtkLumoraModuleLogic
{
public:
  static vtkAcuvaneModuleLogic* New();
  vtkTypeMacro(vtkAcuvaneModuleLogic, vtkLumoraModuleLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The parameter node, or null (the default).
  vtkSCNXAcuvaneModuleNode* GetAcuvaneModuleNode();
  /// Holds and observes `n` (null releases the node held); ModifiedEvent when it changed.
  void SetAndObserveAcuvaneModuleNode(vtkSCNXAcuvaneModuleNode* n);

  /// Reads `fileName` into a new scalar volume of the scene, named after the file, computes its
  /// window and level once, lines the slice views up with it and gives it `type`'s role in the
  /// parameter node. Returns the volume (owned by the scene), or null when the file is not of a
  /// readable kind (nothing is added then) or fails to read: such a file still leaves its nodes
  /// in the scene, but has no role. The host's volume loader reads (vtkLumoraVolumeLoader), and
  /// also tells the operator why a file could not be read.
  vtkSCNXScalarVolumeNode* AddVolumeToScene(
    vtkLumoraApplication* app, const char* fileName, vtkSCNXAcuvaneModuleNode::VolumeType type);

  /// Turns the Red view to the patient position of the volume the workphase shows (the
  /// parameter node's GetWorkphaseVolumeNode; the planning volume's when that volume has none)
  /// and moves it to the planning volume's middle slice; the previous slice-to-RAS matrix goes
  /// to the host's detail messages. Does nothing without a parameter node or a planning volume
  /// with image data.
  void AdjustSliceView();
  /// As AdjustSliceView, keeping the Red view's slice offset: for a change of the shown volume.
  void OrientSliceView();

  /// The signed axis permutation closest to the directions of `matrix` (its first three
  /// columns): row axis r is nearest to column permutation[r], negated when
  /// flip[permutation[r]] is 1. A null matrix gives (0, 1, 2) and no flips.
  static void ComputePermutationFromOrientation(
    vtkMatrix4x4* matrix, int permutation[3], int flip[3]);

  /// Reverses the first n characters of s in place and ends it at n; s must have room for
  /// n + 1 characters. Returns s; a negative n leaves s as it was.
  static char* strrev(char* s, int n);

  /// |val1 - val2| < 0.0001.
  static bool DoubleEqual(double val1, double val2);

  /// Reads a tracker configuration (vtkAcuvaneTrackerConfigurationFile) from the stream's
  /// position to its end. Only when both registration matrices were read with exactly 16 numbers
  /// and there is a parameter node are the ports, the tool tip offset and the matrices stored in
  /// it; returns whether they were.
  bool ReadConfigFile(istream& stream);
  /// The file form: the file (vtkInputFile) is read as above; a file that is refused or
  /// does not hold both matrices is reported as "Cannot read FILE: ..." and changes nothing.
  bool ReadConfigFile(const char* fileName);

protected:
  vtkAcuvaneModuleLogic();
  ~vtkAcuvaneModuleLogic() override;

  vtkSCNXScalarVolumeNode* AddArchetypeVolume(
    vtkLumoraApplication* app, const char* fileName, const char* volumeName);
  void SetAutoScaleScalarVolume(vtkSCNXScalarVolumeNode* volumeNode);

private:
  vtkAcuvaneModuleLogic(const vtkAcuvaneModuleLogic&) = delete;
  void operator=(const vtkAcuvaneModuleLogic&) = delete;

  void SetSliceViewFromVolume(vtkLumoraApplication* app, vtkSCNXVolumeNode* volumeNode);
  /// AdjustSliceView (toMiddleSlice) and OrientSliceView.
  void TurnRedView(bool toMiddleSlice);
  /// Both forms of ReadConfigFile; the file form gives its name for the refusals.
  bool ReadConfiguration(istream& stream, const char* fileName);

  vtkSCNXAcuvaneModuleNode* AcuvaneModuleNode = nullptr; // held through the observer manager
};

#endif
