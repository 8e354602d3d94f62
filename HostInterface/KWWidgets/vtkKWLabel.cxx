/*
 * Keeps the text, width and wrap length as members, which CreateWidget turns into the first
 * options of the Tk label; the setters hand later changes to the shared stored-option helper.
 */
#include "vtkKWLabel.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkKWLabel);

void vtkKWLabel::CreateWidget()
{
  this->CreateTkWidget("label", { "-text", this->Text, "-width", std::to_string(this->Width),
                                  "-wraplength", std::to_string(this->WrapLength), "-anchor", "w",
                                  "-justify", "left" });
}

void vtkKWLabel::SetText(const char* text)
{
  this->SetStoredOption(this->Text, "-text", text);
}

void vtkKWLabel::SetWidth(int width)
{
  // Negative widths count as 0, so -5 also sizes the label to its text.
  this->SetStoredOption(this->Width, "-width", width < 0 ? 0 : width);
}

void vtkKWLabel::SetWrapLength(int pixels)
{
  // A negative length becomes 0, which means no wrapping.
  this->SetStoredOption(this->WrapLength, "-wraplength", pixels < 0 ? 0 : pixels);
}

void vtkKWLabel::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Text: " << this->Text << "\n";
  os << indent << "Width: " << this->Width << "\n";
  os << indent << "WrapLength: " << this->WrapLength << "\n";
}
