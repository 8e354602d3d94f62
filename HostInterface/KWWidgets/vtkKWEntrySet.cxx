/*
 * Fills the generic widget set with entries: MakeWidget supplies each new one, and the accessors
 * give typed access to what the base class stores.
 */
#include "vtkKWEntrySet.h"

#include "vtkKWEntry.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkKWEntrySet);

vtkSmartPointer<vtkKWWidget> vtkKWEntrySet::MakeWidget()
{
  return vtkSmartPointer<vtkKWEntry>::New();
}

vtkKWEntry* vtkKWEntrySet::AddWidget(int id)
{
  // The static cast here and below relies on MakeWidget creating nothing but vtkKWEntry.
  return static_cast<vtkKWEntry*>(this->AddWidgetInternal(id));
}

vtkKWEntry* vtkKWEntrySet::GetWidget(int id)
{
  return static_cast<vtkKWEntry*>(this->GetWidgetInternal(id));
}

vtkKWEntry* vtkKWEntrySet::GetNthWidget(int n)
{
  return static_cast<vtkKWEntry*>(this->GetNthWidgetInternal(n));
}

void vtkKWEntrySet::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
