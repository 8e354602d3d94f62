/*
 * Specializes the widget set for push buttons: MakeWidget supplies the kind of widget, and the
 * accessors give the base class's results their real type.
 */
#include "vtkKWPushButtonSet.h"

#include "vtkKWPushButton.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkKWPushButtonSet);

vtkSmartPointer<vtkKWWidget> vtkKWPushButtonSet::MakeWidget()
{
  return vtkSmartPointer<vtkKWPushButton>::New();
}

vtkKWPushButton* vtkKWPushButtonSet::AddWidget(int id)
{
  // The cast relies on MakeWidget making nothing but push buttons; a null result stays null.
  return static_cast<vtkKWPushButton*>(this->AddWidgetInternal(id));
}

vtkKWPushButton* vtkKWPushButtonSet::GetWidget(int id)
{
  return static_cast<vtkKWPushButton*>(this->GetWidgetInternal(id));
}

vtkKWPushButton* vtkKWPushButtonSet::GetNthWidget(int n)
{
  return static_cast<vtkKWPushButton*>(this->GetNthWidgetInternal(n));
}

void vtkKWPushButtonSet::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
