/// vtkKWStateMachineInput is one input symbol of a vtkKWStateMachine; pushing it into the machine
/// follows the transition that leaves the current state on it. Ids are unique in the process.
#ifndef vtkKWStateMachineInput_h
#define vtkKWStateMachineInput_h

#include <vtkObject.h>

#include <string>

class vtkKWStateMachineInput : public vtkObject
{
public:
  static vtkKWStateMachineInput* New();
  vtkTypeMacro(vtkKWStateMachineInput, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkGetMacro(Id, vtkIdType);
  vtkSetStdStringFromCharMacro(Name);
  vtkGetCharFromStdStringMacro(Name);

protected:
  vtkKWStateMachineInput();
  ~vtkKWStateMachineInput() override = default;

private:
  vtkKWStateMachineInput(const vtkKWStateMachineInput&) = delete;
  void operator=(const vtkKWStateMachineInput&) = delete;

  vtkIdType Id;
  std::string Name;
};

#endif
