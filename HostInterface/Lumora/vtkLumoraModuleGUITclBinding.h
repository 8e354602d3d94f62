/// Script binding of the module panel base vtkLumoraModuleGUI (superclass vtkKWObject), whose
/// dispatcher module panels chain to.
#ifndef vtkLumoraModuleGUITclBinding_h
#define vtkLumoraModuleGUITclBinding_h

#include "vtkKWObjectTclBinding.h"

vtkTclBindingDeclareMacro(vtkLumoraModuleGUI);

#endif
