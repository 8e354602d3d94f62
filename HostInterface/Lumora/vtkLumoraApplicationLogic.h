// vtkLumoraApplicationLogic is the host's logic without user interface: it owns the slice
// logics of the three views ("Red" axial, "Yellow" sagittal, "Green" coronal) and the selection
// node, and shows the selected volume in the views.
//
// Contracts:
// - Setting the scene adds the three slice nodes and the selection node to it (once each); the
//   slice logics share the scene.
// - PropagateVolumeSelection makes the volume whose ID the selection node holds the background
//   of every slice logic (none when the ID is unset or names no volume of the scene). With fit
//   on, every view is then fitted to that volume.
// - A volume removed from the scene is dropped from every view that shows it.
#ifndef vtkLumoraApplicationLogic_h
#define vtkLumoraApplicationLogic_h

#include "vtkLumoraLogic.h"

#include <vtkSmartPointer.h>

#include <vector>

class vtkLumoraSliceLogic;
#include "vtkSCNXSelectionNode.h" // returned by the inline getter

class vtkLumoraApplicationLogic : public vtkLumoraLogic
{
public:
  static vtkLumoraApplicationLogic* New();
  vtkTypeMacro(vtkLumoraApplicationLogic, vtkLumoraLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  void SetSCNXScene(vtkSCNXScene* scene) override;

  /// The slice logic of the view of that name, or null. Owned by this logic.
  vtkLumoraSliceLogic* GetSliceLogic(const char* name);
  int GetNumberOfSliceLogics() { return static_cast<int>(this->SliceLogics.size()); }
  vtkLumoraSliceLogic* GetNthSliceLogic(int n);

  /// Owned by this logic; never null.
  vtkSCNXSelectionNode* GetSelectionNode() { return this->SelectionNode; }

  /// See the class comment. `fit` non-zero also fits every view to the volume.
  void PropagateVolumeSelection(int fit);

  void ProcessSCNXEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkLumoraApplicationLogic();
  ~vtkLumoraApplicationLogic() override;

private:
  vtkLumoraApplicationLogic(const vtkLumoraApplicationLogic&) = delete;
  void operator=(const vtkLumoraApplicationLogic&) = delete;

  // Slice and selection nodes the scene has not got yet go into it.
  void AddNodesToScene();

  std::vector<vtkSmartPointer<vtkLumoraSliceLogic>> SliceLogics;
  vtkSmartPointer<vtkSCNXSelectionNode> SelectionNode;
};

#endif
