/*
 * Routes VTK events to two virtual handlers. Each static callback recovers the logic from the
 * command's client data, then calls ProcessSCNXEvents or ProcessLogicEvents, so derived logics
 * override those rather than install callbacks. The scene pointer is changed only through the
 * observer manager, which the constructor must therefore create first.
 */
#include "vtkLumoraLogic.h"

#include "vtkObserverManager.h"
#include "vtkSCNXScene.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>

vtkLumoraLogic::vtkLumoraLogic()
{
  this->SCNXObserverManager = vtkSmartPointer<vtkObserverManager>::New();
  this->SCNXObserverManager->AssignOwner(this);
  this->SCNXObserverManager->GetCallbackCommand()->SetCallback(&vtkLumoraLogic::SCNXCallback);
  this->LogicCallbackCommand = vtkSmartPointer<vtkCallbackCommand>::New();
  this->LogicCallbackCommand->SetClientData(this);
  this->LogicCallbackCommand->SetCallback(&vtkLumoraLogic::LogicCallback);
}

vtkLumoraLogic::~vtkLumoraLogic()
{
  // Observed objects may outlive the logic: nothing may call back into it from now on.
  this->SCNXObserverManager->GetCallbackCommand()->SetClientData(nullptr);
  this->LogicCallbackCommand->SetClientData(nullptr);
  // Releases the scene through the manager that holds the reference; the client data is already
  // null, so events raised by this no longer reach the logic.
  this->SCNXObserverManager->SetObject(&this->SCNXScene, nullptr);
}

void vtkLumoraLogic::SetSCNXScene(vtkSCNXScene* scene)
{
  if (scene == this->SCNXScene)
  {
    return;
  }
  // The manager gets the member's address and writes the new pointer itself, so there is no
  // assignment here.
  this->SCNXObserverManager->SetObject(&this->SCNXScene, scene);
  this->Modified();
}

void vtkLumoraLogic::SCNXCallback(
  vtkObject* caller, unsigned long event, void* clientData, void* callData)
{
  // Null client data means the logic is being destroyed; the event is dropped.
  if (auto* self = static_cast<vtkLumoraLogic*>(clientData))
  {
    self->ProcessSCNXEvents(caller, event, callData);
  }
}

void vtkLumoraLogic::LogicCallback(
  vtkObject* caller, unsigned long event, void* clientData, void* callData)
{
  if (auto* self = static_cast<vtkLumoraLogic*>(clientData))
  {
    self->ProcessLogicEvents(caller, event, callData);
  }
}

void vtkLumoraLogic::ProcessSCNXEvents(vtkObject*, unsigned long, void*) {}

void vtkLumoraLogic::ProcessLogicEvents(vtkObject* caller, unsigned long event, void* callData)
{
  const bool forwarded = event == vtkCommand::StartEvent || event == vtkCommand::ProgressEvent ||
    event == vtkCommand::EndEvent;
  // A logic that observes itself would otherwise receive its own forwarded event and raise it
  // again without end.
  if (forwarded && caller != this)
  {
    this->InvokeEvent(event, callData);
  }
}

void vtkLumoraLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "SCNXScene: " << this->SCNXScene << "\n";
}
