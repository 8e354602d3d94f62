/*
 * Builds a Tk labelframe and fills it with an inner frame, which is constructed early so that
 * callers can reach it before creation.
 */
#include "vtkKWFrameWithLabel.h"

#include "vtkKWFrame.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkKWFrameWithLabel);

vtkKWFrameWithLabel::vtkKWFrameWithLabel()
  : Frame(vtkSmartPointer<vtkKWFrame>::New())
{
}

vtkKWFrameWithLabel::~vtkKWFrameWithLabel() = default;

vtkKWFrame* vtkKWFrameWithLabel::GetFrame()
{
  return this->Frame;
}

void vtkKWFrameWithLabel::CreateWidget()
{
  if (!this->CreateTkWidget("labelframe", { "-text", this->LabelText, "-padx", "2", "-pady", "2" }))
  {
    // Without the labelframe there is no Tk window to hold the inner frame, so it stays uncreated.
    return;
  }
  this->Frame->SetParent(this);
  this->Frame->Create();
  this->Script("pack %s -side top -fill both -expand 1", this->Frame->GetWidgetName());
}

void vtkKWFrameWithLabel::SetLabelText(const char* text)
{
  this->SetStoredOption(this->LabelText, "-text", text);
}

void vtkKWFrameWithLabel::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "LabelText: " << this->LabelText << "\n";
}
