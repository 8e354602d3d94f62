/// vtkLumoraExampleModuleGUI is the panel of the example module: one page, "Example", with a
/// "Say hello" button that shows a message in the host's status line. It shows the least a
/// module panel does: its page in BuildGUI, its observers added and removed with the host's
/// calls, the button's event handled in ProcessGUIEvents.
#ifndef vtkLumoraExampleModuleGUI_h
#define vtkLumoraExampleModuleGUI_h

#include <vtkLumoraModuleGUI.h>

#include <vtkNew.h> // for the button

class vtkKWPushButton;

class vtkLumoraExampleModuleGUI : public vtkLumoraModuleGUI
{
public:
  static vtkLumoraExampleModuleGUI* New();
  vtkTypeMacro(vtkLumoraExampleModuleGUI, vtkLumoraModuleGUI);

  void BuildGUI() override;
  void AddGUIObservers() override;
  void RemoveGUIObservers() override;
  void ProcessGUIEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkLumoraExampleModuleGUI();
  ~vtkLumoraExampleModuleGUI() override;

private:
  vtkLumoraExampleModuleGUI(const vtkLumoraExampleModuleGUI&) = delete;
  void operator=(const vtkLumoraExampleModuleGUI&) = delete;

  vtkNew<vtkKWPushButton> HelloButton;
};

#endif
