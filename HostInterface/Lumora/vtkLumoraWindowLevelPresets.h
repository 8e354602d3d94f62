/// vtkLumoraWindowLevelPresets names the window and level settings an operator picks for a
/// volume: for a CT "Abdomen" 400/40, "Lung" 1500/-600, "Bone" 2000/400, "Brain" 80/40 (in
/// Hounsfield units); for every volume "Auto", the window and level the volume's histogram
/// gives, and the window/level pairs its file recommends. Slice views and the host's menus apply
/// them to a volume's scalar volume display node, which every view of that volume and the
/// overlay read.
///
/// Contracts:
/// - A named preset switches the display node's AutoWindowLevel off, so that a later automatic
///   computation does not undo the operator's choice; "Auto" computes once and switches it off
///   again (as a manual drag does).
/// - Names compare without regard to case; the names offered for one volume are distinct.
#ifndef vtkLumoraWindowLevelPresets_h
#define vtkLumoraWindowLevelPresets_h

#include <vtkObject.h>

#include <string> // for GetPresetNames
#include <vector> // for GetPresetNames

class vtkSCNXScalarVolumeNode;

class vtkLumoraWindowLevelPresets : public vtkObject
{
public:
  static vtkLumoraWindowLevelPresets* New();
  vtkTypeMacro(vtkLumoraWindowLevelPresets, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The presets offered for the volume, in the order of the slice views' keys "1" to "9": for
  /// a CT, or a volume without a modality (Modality 0008|0060; NRRD, or no volume at all),
  /// "Abdomen", "Lung", "Bone", "Brain", "Auto"; for any other modality (MR, ...) "Auto"; then
  /// the file's own pairs (vtkSCNXScalarVolumeNode::GetFileWindowLevels). A file's name that
  /// is already taken gets its values added ("Brain (W 100 / L 35)"); a pair offered already
  /// is left out.
  static std::vector<std::string> GetPresetNames(vtkSCNXScalarVolumeNode* volume);

  /// Sets the volume's display node to the named preset among those offered for it. Returns 0
  /// (and changes nothing) for a name not offered or a volume without a display node or, for
  /// "Auto", without image data.
  static int Apply(const char* name, vtkSCNXScalarVolumeNode* volume);

protected:
  vtkLumoraWindowLevelPresets() = default;
  ~vtkLumoraWindowLevelPresets() override = default;

private:
  vtkLumoraWindowLevelPresets(const vtkLumoraWindowLevelPresets&) = delete;
  void operator=(const vtkLumoraWindowLevelPresets&) = delete;
};

#endif
