#include "vtkKWLabel.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkKWLabel);

void vtkKWLabel::CreateWidget()
{
  this->CreateTkWidget("label", { "-text", this->Text, "-width", std::to_string(this->Width),
                                  "-anchor", "w", "-justify", "left" });
}

void vtkKWLabel::SetText(const char* text)
{
  std::string value = text ? text : "";
  if (value == this->Text)
  {
    return;
  }
  this->Text = value;
  if (this->IsCreated())
  {
    this->SetConfigurationOption("-text", this->Text.c_str());
  }
  this->Modified();
}

void vtkKWLabel::SetWidth(int width)
{
  width = width < 0 ? 0 : width;
  if (width == this->Width)
  {
    return;
  }
  this->Width = width;
  if (this->IsCreated())
  {
    this->SetConfigurationOption("-width", std::to_string(width).c_str());
  }
  this->Modified();
}

void vtkKWLabel::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Text: " << this->Text << "\n";
  os << indent << "Width: " << this->Width << "\n";
}
