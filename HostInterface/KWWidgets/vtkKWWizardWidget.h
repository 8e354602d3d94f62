/// vtkKWWizardWidget shows the current step of its workflow: a title (the step's name), a
/// subtitle (its description), the client area where steps place their page, a message line,
/// and the buttons Back, Next and Finish (navigation) and Cancel, Help and OK.
///
/// Back, Next and Finish drive the workflow; Help shows the current step's help text in the
/// wizard's help window, titled by the step's name, and is enabled only when the step has one;
/// Cancel and OK only raise their own `vtkKWPushButton::InvokedEvent` and run their command,
/// which users of the wizard set. `Update`
/// refreshes the texts and the navigation buttons from the workflow; it runs on every change of
/// the workflow's current state and should be called after a step renames itself; an open help
/// window then shows the new step's help.
///
/// The workflow and every part are owned. Steps create their widgets with `GetClientArea()` as
/// parent; `ClearPage` un-places whatever they put there.
#ifndef vtkKWWizardWidget_h
#define vtkKWWizardWidget_h

#include "vtkKWWidget.h"

#include <vtkSmartPointer.h> // for the parts

#include <string>

class vtkKWFrame;
class vtkKWLabel;
class vtkKWPushButton;
class vtkKWTextWindow;
class vtkKWWizardStep;
class vtkKWWizardWorkflow;

class vtkKWWizardWidget : public vtkKWWidget
{
public:
  static vtkKWWizardWidget* New();
  vtkTypeMacro(vtkKWWizardWidget, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKWWizardWorkflow* GetWizardWorkflow();

  /// The frame the steps build their pages in.
  vtkKWFrame* GetClientArea();
  /// Un-places (pack and grid) every widget in the client area; they stay created.
  void ClearPage();

  ///@{
  /// Minimum height of the client area in pixels; default 0.
  void SetClientAreaMinimumHeight(int height);
  vtkGetMacro(ClientAreaMinimumHeight, int);
  ///@}

  vtkKWLabel* GetTitleLabel();
  vtkKWLabel* GetSubTitleLabel();

  ///@{
  /// The message line under the page; default empty.
  void SetMessageText(const char* text);
  const char* GetMessageText();
  ///@}

  vtkKWPushButton* GetBackButton();
  vtkKWPushButton* GetNextButton();
  vtkKWPushButton* GetFinishButton();
  vtkKWPushButton* GetCancelButton();
  vtkKWPushButton* GetHelpButton();
  vtkKWPushButton* GetOKButton();
  /// The window Help opens (owned).
  vtkKWTextWindow* GetHelpWindow();

  /// Title, subtitle and navigation buttons from the workflow's current step.
  void Update();

protected:
  vtkKWWizardWidget();
  ~vtkKWWizardWidget() override;
  void CreateWidget() override;

private:
  vtkKWWizardWidget(const vtkKWWizardWidget&) = delete;
  void operator=(const vtkKWWizardWidget&) = delete;

  void NavigationPressed(vtkObject* caller, unsigned long, void*);
  void WorkflowChanged(vtkObject*, unsigned long, void*);
  void HelpPressed(vtkObject*, unsigned long, void*);
  void ShowHelpOf(vtkKWWizardStep* step);
  void CreatePart(vtkKWWidget* part, vtkKWWidget* parent);

  vtkSmartPointer<vtkKWWizardWorkflow> WizardWorkflow;
  vtkSmartPointer<vtkKWFrame> TitleFrame;
  vtkSmartPointer<vtkKWLabel> TitleLabel;
  vtkSmartPointer<vtkKWLabel> SubTitleLabel;
  vtkSmartPointer<vtkKWFrame> ClientArea;
  vtkSmartPointer<vtkKWLabel> MessageLabel;
  vtkSmartPointer<vtkKWFrame> ButtonFrame;
  vtkSmartPointer<vtkKWPushButton> BackButton;
  vtkSmartPointer<vtkKWPushButton> NextButton;
  vtkSmartPointer<vtkKWPushButton> FinishButton;
  vtkSmartPointer<vtkKWPushButton> CancelButton;
  vtkSmartPointer<vtkKWPushButton> HelpButton;
  vtkSmartPointer<vtkKWPushButton> OKButton;
  vtkSmartPointer<vtkKWTextWindow> HelpWindow;
  int ClientAreaMinimumHeight = 0;
};

#endif
