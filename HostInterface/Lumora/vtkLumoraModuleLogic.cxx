/*
 * Gives a module's logic its link to the application logic and, through that, a scene to fall back
 * on.
 */
#include "vtkLumoraModuleLogic.h"

#include "vtkLumoraApplicationLogic.h"
#include "vtkObserverManager.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkLumoraModuleLogic);

vtkLumoraModuleLogic::vtkLumoraModuleLogic() = default;

vtkLumoraModuleLogic::~vtkLumoraModuleLogic()
{
  // The member is a plain pointer, so its reference has to be given back through the observer
  // manager.
  this->GetSCNXObserverManager()->SetObject(&this->ApplicationLogic, nullptr);
}

void vtkLumoraModuleLogic::SetApplicationLogic(vtkLumoraApplicationLogic* logic)
{
  if (logic == this->ApplicationLogic)
  {
    return;
  }
  this->GetSCNXObserverManager()->SetObject(&this->ApplicationLogic, logic);
  this->Modified();
}

vtkSCNXScene* vtkLumoraModuleLogic::GetSCNXScene()
{
  // A scene set here hides the application's, which is looked up anew at each call.
  if (this->SCNXScene)
  {
    return this->SCNXScene;
  }
  return this->ApplicationLogic ? this->ApplicationLogic->GetSCNXScene() : nullptr;
}

void vtkLumoraModuleLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ApplicationLogic: " << this->ApplicationLogic << "\n";
}
