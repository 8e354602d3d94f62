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
/// - Validate lets the wizard move on, and CanGoToSelf allows a jump to the step, unless the
///   panel refuses the step's workphase (vtkAcuvaneModuleGUI::AcceptWizardStep: validation
///   without a validation volume, planning without a planning volume), which it tells the
///   operator. Without a panel both always agree.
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
class vtkLumoraSliceGUI;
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
  /// The kit's part, then the validation succeeds (the workflow moves to the next step) when
  /// the panel accepts the next step.
  void Validate() override;
  /// 1 when the panel accepts this step (always without a panel), else 0.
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
  /// The RAS point (mm) under the view's last event position, on its shown slice.
  static void EventRAS(vtkLumoraSliceGUI* view, double ras[4]);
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
  /// Whether the last Validate let the wizard move on. The move itself may come only after
  /// Validate returns (the workflow takes the answer once the validation state is left).
  bool ValidationAccepted = false;

private:
  vtkAcuvaneStep(const vtkAcuvaneStep&) = delete;
  void operator=(const vtkAcuvaneStep&) = delete;

  vtkAcuvaneModuleGUI* GUI = nullptr;
};

#endif
