/// vtkLumoraWindowLevelPresets names the window and level settings an operator picks for a CT
/// volume ("Abdomen" 400/40, "Lung" 1500/-600, "Bone" 2000/400, "Brain" 80/40, in Hounsfield
/// units) and "Auto", the window and level the volume's histogram gives. Slice views and the
/// host's menus apply them to a volume's scalar volume display node, which every view of that
/// volume and the overlay read.
///
/// Contracts:
/// - A named preset switches the display node's AutoWindowLevel off, so that a later automatic
///   computation does not undo the operator's choice; "Auto" computes once and switches it off
///   again (as a manual drag does).
/// - Names compare without regard to case.
#ifndef vtkLumoraWindowLevelPresets_h
#define vtkLumoraWindowLevelPresets_h

#include <vtkObject.h>

class vtkSCNXScalarVolumeNode;

class vtkLumoraWindowLevelPresets : public vtkObject
{
public:
  static vtkLumoraWindowLevelPresets* New();
  vtkTypeMacro(vtkLumoraWindowLevelPresets, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The presets with a fixed window and level, then "Auto": 5.
  static int GetNumberOfPresets();
  /// The n-th preset's name ("Abdomen", "Lung", "Bone", "Brain", "Auto"), or null.
  static const char* GetPresetName(int n);
  /// The window and level of a named preset; 0 for "Auto" and unknown names.
  static int GetPresetWindowLevel(const char* name, double& window, double& level);

  /// Sets the volume's display node to the named preset. Returns 0 (and changes nothing) for an
  /// unknown name or a volume without a display node or, for "Auto", without image data.
  static int Apply(const char* name, vtkSCNXScalarVolumeNode* volume);

protected:
  vtkLumoraWindowLevelPresets() = default;
  ~vtkLumoraWindowLevelPresets() override = default;

private:
  vtkLumoraWindowLevelPresets(const vtkLumoraWindowLevelPresets&) = delete;
  void operator=(const vtkLumoraWindowLevelPresets&) = delete;
};

#endif
