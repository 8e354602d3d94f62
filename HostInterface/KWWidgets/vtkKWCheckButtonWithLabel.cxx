/*
 * Joins the caption from the superclass with a check button that exists from construction, so
 * GetWidget can be used before Create. Creation and enabling run the superclass part first and
 * then pass on to the button.
 */
#include "vtkKWCheckButtonWithLabel.h"

#include "vtkKWCheckButton.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkKWCheckButtonWithLabel);

vtkKWCheckButtonWithLabel::vtkKWCheckButtonWithLabel()
  : Widget(vtkSmartPointer<vtkKWCheckButton>::New())
{
}

vtkKWCheckButtonWithLabel::~vtkKWCheckButtonWithLabel() = default;

vtkKWCheckButton* vtkKWCheckButtonWithLabel::GetWidget()
{
  return this->Widget;
}

void vtkKWCheckButtonWithLabel::CreateWidget()
{
  this->Superclass::CreateWidget();
  // The button needs this widget as its Tk parent, so it is skipped when the superclass failed to
  // create it.
  if (this->IsCreated())
  {
    this->CreateAndPackPart(this->Widget);
  }
}

void vtkKWCheckButtonWithLabel::UpdateEnableState()
{
  this->Superclass::UpdateEnableState();
  this->Widget->SetEnabled(this->Enabled);
}

void vtkKWCheckButtonWithLabel::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Widget: " << this->Widget.GetPointer() << "\n";
}
