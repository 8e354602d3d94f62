/*
 * Lists the methods scripts can call on the two logic base classes, each entry pairing a script
 * name with a member pointer and a signature text. The macros at the end tie each table to its
 * class and superclass.
 */
#include "vtkLumoraLogicTclBinding.h"

#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraLogic.h"
#include "vtkLumoraModuleLogic.h"
#include "vtkSCNXScene.h"

#include "vtkTclClassBinding.h"

namespace
{
// The signature is plain text that the compiler does not check against the member pointer, so
// change both together.
const std::vector<vtkTclMethodEntry> vtkLumoraLogicMethods = {
  vtkTclMethod<vtkLumoraLogic>(
    "GetSCNXScene", &vtkLumoraLogic::GetSCNXScene, "virtual vtkSCNXScene *GetSCNXScene ();"),
  vtkTclMethod<vtkLumoraLogic>("SetSCNXScene", &vtkLumoraLogic::SetSCNXScene,
    "virtual void SetSCNXScene (vtkSCNXScene *scene);"),
};

const std::vector<vtkTclMethodEntry> vtkLumoraModuleLogicMethods = {
  vtkTclMethod<vtkLumoraModuleLogic>("GetApplicationLogic",
    &vtkLumoraModuleLogic::GetApplicationLogic,
    "vtkLumoraApplicationLogic *GetApplicationLogic ();"),
  vtkTclMethod<vtkLumoraModuleLogic>("SetApplicationLogic",
    &vtkLumoraModuleLogic::SetApplicationLogic,
    "virtual void SetApplicationLogic (vtkLumoraApplicationLogic *logic);"),
};
}

vtkTclClassBindingMacro(vtkLumoraLogic, vtkObject, vtkLumoraLogicMethods);
vtkTclClassBindingMacro(vtkLumoraModuleLogic, vtkLumoraLogic, vtkLumoraModuleLogicMethods);
