/// vtkKWStateMachineTransition leads from an origin state to a destination state when the
/// machine, in the origin state, processes the input. It holds all three by reference.
#ifndef vtkKWStateMachineTransition_h
#define vtkKWStateMachineTransition_h

#include <vtkObject.h>
#include <vtkSmartPointer.h> // for the states and the input

class vtkKWStateMachineInput;
class vtkKWStateMachineState;

class vtkKWStateMachineTransition : public vtkObject
{
public:
  static vtkKWStateMachineTransition* New();
  vtkTypeMacro(vtkKWStateMachineTransition, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  void SetOriginState(vtkKWStateMachineState* state);
  vtkKWStateMachineState* GetOriginState();
  void SetInput(vtkKWStateMachineInput* input);
  vtkKWStateMachineInput* GetInput();
  void SetDestinationState(vtkKWStateMachineState* state);
  vtkKWStateMachineState* GetDestinationState();

  /// 1 when origin, input and destination are all set.
  int IsComplete();

protected:
  vtkKWStateMachineTransition();
  ~vtkKWStateMachineTransition() override;

private:
  vtkKWStateMachineTransition(const vtkKWStateMachineTransition&) = delete;
  void operator=(const vtkKWStateMachineTransition&) = delete;

  vtkSmartPointer<vtkKWStateMachineState> OriginState;
  vtkSmartPointer<vtkKWStateMachineInput> Input;
  vtkSmartPointer<vtkKWStateMachineState> DestinationState;
};

#endif
