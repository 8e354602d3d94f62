/// vtkKWStateMachineState is one state of a vtkKWStateMachine. Ids are unique in the process and
/// given at construction. The machine raises `EnterEvent` on the state it moves to and
/// `LeaveEvent` on the state it leaves.
#ifndef vtkKWStateMachineState_h
#define vtkKWStateMachineState_h

#include <vtkObject.h>

#include <string>

class vtkKWStateMachineState : public vtkObject
{
public:
  static vtkKWStateMachineState* New();
  vtkTypeMacro(vtkKWStateMachineState, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    EnterEvent = 10000,
    LeaveEvent
  };

  vtkGetMacro(Id, vtkIdType);
  vtkSetStdStringFromCharMacro(Name);
  vtkGetCharFromStdStringMacro(Name);

  ///@{
  /// Called by the machine.
  virtual void Enter();
  virtual void Leave();
  ///@}

protected:
  vtkKWStateMachineState();
  ~vtkKWStateMachineState() override = default;

private:
  vtkKWStateMachineState(const vtkKWStateMachineState&) = delete;
  void operator=(const vtkKWStateMachineState&) = delete;

  vtkIdType Id;
  std::string Name;
};

#endif
