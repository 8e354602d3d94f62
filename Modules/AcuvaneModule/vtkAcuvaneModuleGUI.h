/// vtkAcuvaneModuleGUI is the module's panel: it owns the overlay display and holds the module
/// logic and the parameter node that the overlay and the workflow steps reach through it.
///
/// Contracts:
/// - The constructor creates the overlay display, hands it this panel and runs its monitor
///   detection (vtkAcuvaneSecondaryMonitor::Initialize) at once; its window is registered with
///   the host as the module's overlay window (for screenshots).
/// - Logic and SCNXNode are referenced by their setters; SetSCNXNode does not observe the node.
#ifndef vtkAcuvaneModuleGUI_h
#define vtkAcuvaneModuleGUI_h

#include "vtkLumoraModuleGUI.h"

#include <vtkSmartPointer.h>

class vtkAcuvaneModuleLogic;
class vtkAcuvaneSecondaryMonitor;
class vtkSCNXAcuvaneModuleNode;

class vtkAcuvaneModuleGUI : public vtkLumoraModuleGUI
{
public:
  static vtkAcuvaneModuleGUI* New();
  vtkTypeMacro(vtkAcuvaneModuleGUI, vtkLumoraModuleGUI);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The module logic; null by default.
  virtual vtkAcuvaneModuleLogic* GetLogic();
  virtual void SetLogic(vtkAcuvaneModuleLogic* logic);
  ///@}

  ///@{
  /// The parameter node; null by default.
  virtual vtkSCNXAcuvaneModuleNode* GetSCNXNode();
  virtual void SetSCNXNode(vtkSCNXAcuvaneModuleNode* node);
  ///@}

  /// The host hands the module logic over here; it becomes the panel's logic (null when it is
  /// not this module's logic).
  void SetModuleLogic(vtkLumoraLogic* logic) override;

  /// The overlay display, owned by the panel; never null.
  vtkAcuvaneSecondaryMonitor* GetSecondaryMonitor();

protected:
  vtkAcuvaneModuleGUI();
  ~vtkAcuvaneModuleGUI() override;

private:
  vtkAcuvaneModuleGUI(const vtkAcuvaneModuleGUI&) = delete;
  void operator=(const vtkAcuvaneModuleGUI&) = delete;

  vtkAcuvaneModuleLogic* Logic = nullptr;
  vtkSCNXAcuvaneModuleNode* SCNXNode = nullptr;
  vtkSmartPointer<vtkAcuvaneSecondaryMonitor> SecondaryMonitor;
};

#endif
