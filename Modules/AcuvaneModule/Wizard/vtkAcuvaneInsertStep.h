/// vtkAcuvaneInsertStep is the third step: the operator inserts the needle under the overlay.
///
/// Its name is "3/5. Insert" until it is first shown and "3/4. Insert" whenever it has been shown.
#ifndef vtkAcuvaneInsertStep_h
#define vtkAcuvaneInsertStep_h

#include "vtkAcuvaneStep.h"

class vtkAcuvaneInsertStep : public vtkAcuvaneStep
{
public:
  static vtkAcuvaneInsertStep* New();
  vtkTypeMacro(vtkAcuvaneInsertStep, vtkAcuvaneStep);
  void PrintSelf(ostream& os, vtkIndent indent) override;
  void CollectRevisions(ostream& os) override;

  void ShowUserInterface() override;

  /// Nothing of the insertion is kept between experiments.
  virtual void Reset();

protected:
  vtkAcuvaneInsertStep();
  ~vtkAcuvaneInsertStep() override = default;

private:
  vtkAcuvaneInsertStep(const vtkAcuvaneInsertStep&) = delete;
  void operator=(const vtkAcuvaneInsertStep&) = delete;
};

#endif
