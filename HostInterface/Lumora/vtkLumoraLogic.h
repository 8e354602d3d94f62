/// vtkLumoraLogic is the base of the host's logic objects (application logic, slice logics,
/// module logics): something that works on a scene without any user interface. It holds the
/// scene and an observer manager for its references to scene objects.
///
/// Contracts:
/// - The scene is referenced through the observer manager; a logic is handed its scene by whoever
///   made it (the host for the application logic, the application logic for its slice logics).
/// - Events of objects observed through GetSCNXObserverManager() reach ProcessSCNXEvents; events
///   observed with GetLogicCallbackCommand() reach ProcessLogicEvents. The base forwards the
///   start, progress and end events it receives as the same events of the logic itself (same
///   call data), so a GUI that observes the logic can show progress of whatever the logic runs.
#ifndef vtkLumoraLogic_h
#define vtkLumoraLogic_h

#include "vtkObserverManager.h" // returned by the inline getter

#include <vtkCallbackCommand.h> // returned by the inline getter
#include <vtkObject.h>
#include <vtkSmartPointer.h>

class vtkSCNXScene;

class vtkLumoraLogic : public vtkObject
{
public:
  vtkTypeMacro(vtkLumoraLogic, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The scene this logic works on (referenced). Null by default.
  virtual vtkSCNXScene* GetSCNXScene() { return this->SCNXScene; }
  virtual void SetSCNXScene(vtkSCNXScene* scene);
  ///@}

  vtkObserverManager* GetSCNXObserverManager() { return this->SCNXObserverManager; }
  vtkCallbackCommand* GetLogicCallbackCommand() { return this->LogicCallbackCommand; }

  /// Events of objects observed through the observer manager. The base does nothing.
  virtual void ProcessSCNXEvents(vtkObject* caller, unsigned long event, void* callData);
  /// Events observed with the logic callback command; see the class comment.
  virtual void ProcessLogicEvents(vtkObject* caller, unsigned long event, void* callData);

protected:
  vtkLumoraLogic();
  ~vtkLumoraLogic() override;

  vtkSCNXScene* SCNXScene = nullptr; // held through the observer manager

private:
  vtkLumoraLogic(const vtkLumoraLogic&) = delete;
  void operator=(const vtkLumoraLogic&) = delete;

  static void SCNXCallback(vtkObject* caller, unsigned long event, void* clientData,
    void* callData);
  static void LogicCallback(vtkObject* caller, unsigned long event, void* clientData,
    void* callData);

  vtkSmartPointer<vtkObserverManager> SCNXObserverManager;
  vtkSmartPointer<vtkCallbackCommand> LogicCallbackCommand;
};

#endif
