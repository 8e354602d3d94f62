/// vtkAcuvanePlanStep is the second step: the operator clicks the target and the entry point on the
/// planning image in the "Red" view.
///
/// Its name is "2/5. Plan" until it is first shown and "2/4. Plan" whenever it has been shown.
#ifndef vtkAcuvanePlanStep_h
#define vtkAcuvanePlanStep_h

#include "vtkAcuvaneStep.h"

class vtkAcuvanePlanStep : public vtkAcuvaneStep
{
public:
  static vtkAcuvanePlanStep* New();
  vtkTypeMacro(vtkAcuvanePlanStep, vtkAcuvaneStep);
  void PrintSelf(ostream& os, vtkIndent indent) override;
  void CollectRevisions(ostream& os) override;

  void ShowUserInterface() override;

  /// Every left click of the "Red" view, forwarded by the panel; the step decides whether it
  /// concerns the plan. The marking of points arrives with the step's page.
  virtual void ProcessImageClickEvents(vtkObject* caller, unsigned long event, void* callData);

  /// Mouse moves of the "Red" view while this step is current on the planning volume.
  virtual void ProcessMouseMoveEvent(vtkObject* caller, unsigned long event, void* callData);

  /// Forgets the plan (a new experiment, a loaded one).
  virtual void Reset();

protected:
  vtkAcuvanePlanStep();
  ~vtkAcuvanePlanStep() override = default;

private:
  vtkAcuvanePlanStep(const vtkAcuvanePlanStep&) = delete;
  void operator=(const vtkAcuvanePlanStep&) = delete;
};

#endif
