/// vtkAcuvaneCalibrateStep is the first step: the operator matches the overlay to the patient by
/// choosing the monitor model, setting the mirror flips and nudging the overlay image with the
/// keyboard.
///
/// Its name is "1/4. Calibrate", also while it is shown.
#ifndef vtkAcuvaneCalibrateStep_h
#define vtkAcuvaneCalibrateStep_h

#include "vtkAcuvaneStep.h"

class vtkAcuvaneCalibrateStep : public vtkAcuvaneStep
{
public:
  static vtkAcuvaneCalibrateStep* New();
  vtkTypeMacro(vtkAcuvaneCalibrateStep, vtkAcuvaneStep);
  void PrintSelf(ostream& os, vtkIndent indent) override;
  void CollectRevisions(ostream& os) override;

  void ShowUserInterface() override;

  /// Key presses of the "Red" view, forwarded by the panel in every workphase. The nudging
  /// keys arrive with the step's page; until then a key press changes nothing.
  virtual void ProcessKeyboardEvents(vtkObject* caller, unsigned long event, void* callData);

  /// Back to a new experiment's calibration controls (a new experiment, a loaded one).
  virtual void Reset();

  /// Refreshes the page's controls from the parameter node.
  void UpdateGUI();

protected:
  vtkAcuvaneCalibrateStep();
  ~vtkAcuvaneCalibrateStep() override = default;

private:
  vtkAcuvaneCalibrateStep(const vtkAcuvaneCalibrateStep&) = delete;
  void operator=(const vtkAcuvaneCalibrateStep&) = delete;
};

#endif
