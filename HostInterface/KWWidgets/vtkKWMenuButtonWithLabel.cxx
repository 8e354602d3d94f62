/*
 * Puts a menu button beside the caption that the base class builds, and passes creation and the
 * enabled state on to it.
 */
#include "vtkKWMenuButtonWithLabel.h"

#include "vtkKWMenuButton.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkKWMenuButtonWithLabel);

vtkKWMenuButtonWithLabel::vtkKWMenuButtonWithLabel()
  : Widget(vtkSmartPointer<vtkKWMenuButton>::New())
{
}

vtkKWMenuButtonWithLabel::~vtkKWMenuButtonWithLabel() = default;

vtkKWMenuButton* vtkKWMenuButtonWithLabel::GetWidget()
{
  return this->Widget;
}

void vtkKWMenuButtonWithLabel::CreateWidget()
{
  this->Superclass::CreateWidget();
  // The base class must have been created first, as the menu button is packed into it; after a
  // failed creation the part is left alone.
  if (this->IsCreated())
  {
    this->CreateAndPackPart(this->Widget);
  }
}

void vtkKWMenuButtonWithLabel::UpdateEnableState()
{
  this->Superclass::UpdateEnableState();
  this->Widget->SetEnabled(this->Enabled);
}

void vtkKWMenuButtonWithLabel::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Widget: " << this->Widget.GetPointer() << "\n";
}
