/// vtkAcuvaneStep is the common base of the module's four wizard steps (calibrate, plan, insert,
/// validate). It links a step to the module panel that owns it, gives each step a callback
/// command through which the step observes the widgets of its own page, and a stopwatch.
///
/// Contracts:
/// - The panel is referenced by SetGUI; the panel sets itself when it wires the workflow and
///   clears the link in its TearDownGUI, which breaks the panel-step reference cycle.
/// - WizardGUICallbackCommand carries the step as client data; a step class sets
///   WizardGUICallback as its function, which hands every observed event to the step's
///   (virtual) ProcessGUIEvents.
/// - Validate always lets the wizard move on; CanGoToSelf always allows a jump to the step.
/// - HideUserInterface clears the page area of the panel's wizard widget.
#ifndef vtkAcuvaneStep_h
#define vtkAcuvaneStep_h

#include "vtkKWWizardStep.h"

#include <vtkSmartPointer.h> // for the owned command and stopwatch, and the made widgets

class vtkAcuvaneModuleGUI;
class vtkCallbackCommand;
class vtkKWEntrySet;
class vtkKWLoadSaveButton;
class vtkKWWidget;
class vtkTimerLog;

class vtkAcuvaneStep : public vtkKWWizardStep
{
public:
  static vtkAcuvaneStep* New();
  vtkTypeMacro(vtkAcuvaneStep, vtkKWWizardStep);
  void PrintSelf(ostream& os, vtkIndent indent) override;
  void CollectRevisions(ostream& os) override;

  ///@{
  /// The panel that owns the step; null by default.
  virtual vtkAcuvaneModuleGUI* GetGUI();
  virtual void SetGUI(vtkAcuvaneModuleGUI* gui);
  ///@}

  /// Removes the observers of the step's page; the base has none.
  virtual void RemoveGUIObservers() {}
  /// Events of the step's own widgets (caller, event id, call data); the base ignores them.
  virtual void ProcessGUIEvents(vtkObject* caller, unsigned long event, void* callData);

  /// The kit's part, then the panel's wizard page area is cleared (without a panel only the
  /// kit's part runs).
  void HideUserInterface() override;
  /// The kit's part, then the validation succeeds: the workflow moves to the next step.
  void Validate() override;
  /// Always 1: the wizard may jump to any step.
  int CanGoToSelf() override;

  /// Installs the observers of the step's page; the base has none.
  void AddGUIObservers() {}

  /// An entry set does not release its entries' parent references when it is deleted: call this
  /// before deleting one. Clears the parent of every entry; a null or uncreated set is ignored.
  void ReleaseReferencesForKWEntrySet(vtkKWEntrySet* entrySet);

  ///@{
  /// Page building shared by the steps and their panels. CreateWidgetIn: a new kit widget of
  /// type T, created inside `parent`. CreateCoordinateEntries: three entries 7 characters wide
  /// side by side, ids 0 to 2 for R, A and S. ShowCoordinates: a RAS point (mm) into such a set.
  /// CreateFileButton: a load (or, with `save`, save) button whose dialog starts in the
  /// registry's "OpenPath".
  template <class T>
  static vtkSmartPointer<T> CreateWidgetIn(vtkKWWidget* parent)
  {
    auto widget = vtkSmartPointer<T>::New();
    widget->SetParent(parent);
    widget->Create();
    return widget;
  }
  static vtkSmartPointer<vtkKWEntrySet> CreateCoordinateEntries(vtkKWWidget* parent);
  static void ShowCoordinates(vtkKWEntrySet* entries, const double ras[3]);
  static vtkSmartPointer<vtkKWLoadSaveButton> CreateFileButton(vtkKWWidget* parent,
    const char* text, const char* balloonHelp, bool save, const char* fileTypes);
  ///@}

  /// Callback function of WizardGUICallbackCommand: the client data is the step.
  static void WizardGUICallback(vtkObject* caller, unsigned long event, void* clientData,
    void* callData);

protected:
  vtkAcuvaneStep();
  ~vtkAcuvaneStep() override;

  /// The kit's ShowUserInterface, then the step's shown name; the wizard is refreshed and its
  /// Cancel button disabled.
  void ShowUserInterfaceNamed(const char* shownName);

  vtkSmartPointer<vtkCallbackCommand> WizardGUICallbackCommand;
  vtkSmartPointer<vtkTimerLog> TimerLog;

private:
  vtkAcuvaneStep(const vtkAcuvaneStep&) = delete;
  void operator=(const vtkAcuvaneStep&) = delete;

  vtkAcuvaneModuleGUI* GUI = nullptr;
};

#endif
