/*
 * Lists the widget methods that scripts can call, pairing each script name with its member
 * function and signature text. The macro at the end binds this table to vtkKWWidget, with
 * vtkKWObject named as the superclass.
 */
#include "vtkKWWidgetTclBinding.h"

#include "vtkKWWidget.h"

#include "vtkTclClassBinding.h"

namespace
{
const std::vector<vtkTclMethodEntry> vtkKWWidgetMethods = {
  vtkTclMethod<vtkKWWidget>(
    "GetWidgetName", &vtkKWWidget::GetWidgetName, "const char *GetWidgetName ();"),
  vtkTclMethod<vtkKWWidget>("GetParent", &vtkKWWidget::GetParent, "vtkKWWidget *GetParent ();"),
  vtkTclMethod<vtkKWWidget>("IsCreated", &vtkKWWidget::IsCreated, "int IsCreated ();"),
  vtkTclMethod<vtkKWWidget>("GetEnabled", &vtkKWWidget::GetEnabled, "int GetEnabled ();"),
  vtkTclMethod<vtkKWWidget>(
    "SetEnabled", &vtkKWWidget::SetEnabled, "virtual void SetEnabled (int enabled);"),
};
}

vtkTclClassBindingMacro(vtkKWWidget, vtkKWObject, vtkKWWidgetMethods);
