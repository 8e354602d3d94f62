/*
 * Builds a frame with a caption label and offers CreateAndPackPart for adding further parts beside
 * it. The label object exists from construction, so its text can be set before any Tk widget does.
 */
#include "vtkKWWidgetWithLabel.h"

#include "vtkKWLabel.h"

vtkKWWidgetWithLabel::vtkKWWidgetWithLabel()
  : Label(vtkSmartPointer<vtkKWLabel>::New())
{
}

vtkKWWidgetWithLabel::~vtkKWWidgetWithLabel() = default;

vtkKWLabel* vtkKWWidgetWithLabel::GetLabel()
{
  return this->Label;
}

void vtkKWWidgetWithLabel::SetLabelText(const char* text)
{
  this->Label->SetText(text);
}

const char* vtkKWWidgetWithLabel::GetLabelText()
{
  return this->Label->GetText();
}

void vtkKWWidgetWithLabel::CreateWidget()
{
  if (!this->CreateTkWidget("frame"))
  {
    return;
  }
  this->CreateAndPackPart(this->Label);
}

void vtkKWWidgetWithLabel::CreateAndPackPart(vtkKWWidget* part)
{
  part->SetParent(this);
  part->Create();
  if (part->IsCreated())
  {
    // Each part is packed against the left side of the space still free, so the order of calls is
    // the order from left to right.
    this->Script("pack %s -side left -anchor w -padx 1", part->GetWidgetName());
  }
}

void vtkKWWidgetWithLabel::UpdateEnableState()
{
  this->Label->SetEnabled(this->Enabled);
}

void vtkKWWidgetWithLabel::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "LabelText: " << this->Label->GetText() << "\n";
}
