/*
 * Lists the vtkKWObject methods open to scripts, each with its name, member pointer and signature
 * text, and gives the table to the class binding with vtkObject as superclass.
 */
#include "vtkKWObjectTclBinding.h"

#include "vtkKWApplication.h"
#include "vtkKWObject.h"

#include "vtkTclClassBinding.h"

namespace
{
const std::vector<vtkTclMethodEntry> vtkKWObjectMethods = {
  vtkTclMethod<vtkKWObject>("GetApplication", &vtkKWObject::GetApplication,
    "virtual vtkKWApplication *GetApplication ();"),
  vtkTclMethod<vtkKWObject>(
    "GetTclName", &vtkKWObject::GetTclName, "const char *GetTclName ();"),
};
}

vtkTclClassBindingMacro(vtkKWObject, vtkObject, vtkKWObjectMethods);
