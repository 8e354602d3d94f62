/// vtkLumoraApplicationLogic is the host's logic without user interface: it owns the slice
/// logics of the three views ("Red" axial, "Yellow" sagittal, "Green" coronal) and the selection
/// node, and shows the selected volume in the views.
///
/// Contracts:
/// - Setting the scene adds the three slice nodes and the selection node to it (once each); the
///   slice logics share the scene.
/// - PropagateVolumeSelection makes the volume whose ID the selection node holds the background
///   of every slice logic (none when the ID is unset or names no volume of the scene). With fit
///   on, every view is then fitted to that volume.
/// - A volume removed from the scene is dropped from every view that shows it.
/// - LoadVolume reads through vtkLumoraVolumeLoader and tells the operator what happened
///   (vtkLumoraApplication messages: an error on failure, "Loaded NAME" on success). A volume it
///   cannot read leaves nothing in the scene. While it reads, the logic raises StartEvent (call
///   data: the volume's name), ProgressEvent (double in [0, 1]) and EndEvent.
/// - CancelLoad, while a load runs (from a progress observer or a button it lets the operator
///   press), stops it: LoadVolume returns null, the scene keeps nothing of the volume and the
///   operator is told "Loading of FILE cancelled". A LoadVolume asked for while another runs is
///   refused (reported).
#ifndef vtkLumoraApplicationLogic_h
#define vtkLumoraApplicationLogic_h

#include "vtkLumoraLogic.h"

#include <vtkSmartPointer.h>

#include <vector>

#include "vtkSCNXSelectionNode.h" // returned by the inline getter

class vtkLumoraSliceLogic;
class vtkLumoraVolumeLoader;
class vtkSCNXScalarVolumeNode;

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

  /// Reads a volume file or DICOM folder into the scene, named after the file or folder, with
  /// automatic window and level (the file's own when it gives them:
  /// vtkSCNXScalarVolumeNode::CalculateInitialLevels), makes it the selected volume and shows it
  /// in every view, fitted. Returns the volume (owned by the scene), or null (reported); see the
  /// class comment. `seriesUID` picks a DICOM folder's series
  /// (vtkSCNXITKImageReader::ListDICOMSeries); null or empty reads the largest.
  vtkSCNXScalarVolumeNode* LoadVolume(const char* fileName, const char* seriesUID = nullptr);

  /// See the class comment.
  void CancelLoad();

  ///@{
  /// Writes the scene to a scene file / replaces the scene with a scene file's nodes, then
  /// reads every volume's data through its storage node and shows the first volume read,
  /// fitted; a volume that cannot be read is reported and stays without data. Each tells the
  /// operator what
  /// happened ("Saved scene FILE", "Loaded scene FILE", or why not). Returns 1 on success.
  int SaveScene(const char* fileName);
  int LoadScene(const char* fileName);
  ///@}
  /// 1 while LoadVolume reads.
  int GetLoading() { return this->Loader ? 1 : 0; }

  void ProcessSCNXEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkLumoraApplicationLogic();
  ~vtkLumoraApplicationLogic() override;

private:
  vtkLumoraApplicationLogic(const vtkLumoraApplicationLogic&) = delete;
  void operator=(const vtkLumoraApplicationLogic&) = delete;

  /// Slice and selection nodes the scene has not got yet go into it.
  void AddNodesToScene();

  std::vector<vtkSmartPointer<vtkLumoraSliceLogic>> SliceLogics;
  /// The loader while LoadVolume reads; LoadVolume owns it.
  vtkLumoraVolumeLoader* Loader = nullptr;
  vtkSmartPointer<vtkSCNXSelectionNode> SelectionNode;
};

#endif
