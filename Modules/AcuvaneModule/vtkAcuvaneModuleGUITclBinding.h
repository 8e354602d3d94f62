/// Script binding of the module panel vtkAcuvaneModuleGUI (superclass vtkLumoraModuleGUI).
#ifndef vtkAcuvaneModuleGUITclBinding_h
#define vtkAcuvaneModuleGUITclBinding_h

#include "vtkLumoraModuleGUITclBinding.h"

vtkTclBindingDeclareMacro(vtkAcuvaneModuleGUI);

#endif
