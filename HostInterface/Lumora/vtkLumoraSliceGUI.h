/// vtkLumoraSliceGUI is one slice view of the main window ("Red", "Yellow" or "Green"): its
/// viewer, with the host's interactor style, showing what its slice logic computes.
///
/// Contracts:
/// - The slice logic belongs to the application logic and is held weakly; the GUI observes it
///   and asks the viewer for a render (once, when idle) whenever it changes.
/// - The slice node's Dimensions follow the viewer's size in pixels. With a background volume
///   the view then refits (vtkLumoraSliceLogic::RefitSliceToBackground): the image stays centred
///   and fills the view at the operator's zoom and pan. Without one the millimetres per pixel
///   stay as they were.
/// - The style scrolls, zooms, pans and sets window and level in this logic's view and raises
///   the interaction events.
/// - The annotation (vtkLumoraSliceAnnotation) and the slice slider follow the logic;
///   moving the slider puts the plane on the volume's slice nearest to it.
/// - The fiducial display draws the scene's fiducial lists near the plane in the viewer.
#ifndef vtkLumoraSliceGUI_h
#define vtkLumoraSliceGUI_h

#include "vtkKWObject.h"

#include <vtkSmartPointer.h> // for the owned parts
#include <vtkWeakPointer.h>  // for the slice logic

#include <string>

class vtkCallbackCommand;
class vtkKWWidget;
class vtkLumoraInteractorStyle;
class vtkLumoraSliceAnnotation;
class vtkLumoraSliceFiducialDisplay;
class vtkLumoraSliceLogic;
class vtkLumoraSliceViewer;
class vtkSCNXSliceNode;

class vtkLumoraSliceGUI : public vtkKWObject
{
public:
  static vtkLumoraSliceGUI* New();
  vtkTypeMacro(vtkLumoraSliceGUI, vtkKWObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The view's name; empty by default.
  void SetName(const char* name);
  const char* GetName() { return this->Name.c_str(); }
  ///@}

  ///@{
  /// See the class comment; null by default.
  void SetLogic(vtkLumoraSliceLogic* logic);
  vtkLumoraSliceLogic* GetLogic();
  ///@}

  /// The logic's slice node, or null without a logic.
  vtkSCNXSliceNode* GetSliceNode();

  ///@{
  /// Owned; exist from construction.
  vtkLumoraSliceViewer* GetSliceViewer();
  vtkLumoraInteractorStyle* GetInteractorStyle();
  vtkLumoraSliceFiducialDisplay* GetFiducialDisplay();
  vtkLumoraSliceAnnotation* GetSliceAnnotation();
  ///@}

  /// Creates the viewer inside `parent` (not placed: the caller packs or grids it).
  void BuildGUI(vtkKWWidget* parent);

  /// Asks the viewer for a render when idle.
  void RequestRender();

protected:
  vtkLumoraSliceGUI();
  ~vtkLumoraSliceGUI() override;

private:
  vtkLumoraSliceGUI(const vtkLumoraSliceGUI&) = delete;
  void operator=(const vtkLumoraSliceGUI&) = delete;

  static void Callback(vtkObject* caller, unsigned long event, void* clientData, void* callData);
  void FollowViewSize(const int size[2]);
  /// Brings the annotation and the slider in line with the logic.
  void ShowLogicState();
  void SliderMoved(double offset);

  std::string Name;
  vtkWeakPointer<vtkLumoraSliceLogic> Logic;
  vtkSmartPointer<vtkLumoraSliceViewer> SliceViewer;
  vtkSmartPointer<vtkLumoraInteractorStyle> InteractorStyle;
  vtkSmartPointer<vtkLumoraSliceFiducialDisplay> FiducialDisplay;
  vtkSmartPointer<vtkLumoraSliceAnnotation> SliceAnnotation;
  vtkSmartPointer<vtkCallbackCommand> Command;
  double SliderRange[2] = { 0.0, 0.0 };
};

#endif
