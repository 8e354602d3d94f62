/*
 * Puts an entry beside the caption of the base widget; the entry object exists from construction,
 * but its Tk part is made only once the base has been created.
 */
#include "vtkKWEntryWithLabel.h"

#include "vtkKWEntry.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkKWEntryWithLabel);

vtkKWEntryWithLabel::vtkKWEntryWithLabel()
  : Widget(vtkSmartPointer<vtkKWEntry>::New())
{
}

vtkKWEntryWithLabel::~vtkKWEntryWithLabel() = default;

vtkKWEntry* vtkKWEntryWithLabel::GetWidget()
{
  return this->Widget;
}

void vtkKWEntryWithLabel::CreateWidget()
{
  this->Superclass::CreateWidget();
  if (this->IsCreated())
  {
    this->CreateAndPackPart(this->Widget);
  }
}

void vtkKWEntryWithLabel::UpdateEnableState()
{
  this->Superclass::UpdateEnableState();
  // The entry keeps its own enabled state, so the new one is handed down.
  this->Widget->SetEnabled(this->Enabled);
}

void vtkKWEntryWithLabel::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Widget: " << this->Widget.GetPointer() << "\n";
}
