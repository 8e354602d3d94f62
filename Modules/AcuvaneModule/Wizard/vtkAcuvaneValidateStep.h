/// vtkAcuvaneValidateStep is the last step: the operator clicks the actual entry point and needle
/// tip on the validation image.
///
/// Its name is "4/5. Validate" until it is first shown and "4/4. Validate" whenever it has been
/// shown.
#ifndef vtkAcuvaneValidateStep_h
#define vtkAcuvaneValidateStep_h

#include "vtkAcuvaneStep.h"

class vtkAcuvaneValidateStep : public vtkAcuvaneStep
{
public:
  static vtkAcuvaneValidateStep* New();
  vtkTypeMacro(vtkAcuvaneValidateStep, vtkAcuvaneStep);
  void PrintSelf(ostream& os, vtkIndent indent) override;
  void CollectRevisions(ostream& os) override;

  void ShowUserInterface() override;

  /// Every left click of the "Red" view, forwarded by the panel; the step decides whether it
  /// concerns the validation. The marking of points arrives with the step's page.
  virtual void ProcessImageClickEvents(vtkObject* caller, unsigned long event, void* callData);

  /// Forgets the validation (a new experiment, a loaded one).
  virtual void Reset();

protected:
  vtkAcuvaneValidateStep();
  ~vtkAcuvaneValidateStep() override = default;

private:
  vtkAcuvaneValidateStep(const vtkAcuvaneValidateStep&) = delete;
  void operator=(const vtkAcuvaneValidateStep&) = delete;
};

#endif
