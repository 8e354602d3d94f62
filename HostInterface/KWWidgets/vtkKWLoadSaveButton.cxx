#include "vtkKWLoadSaveButton.h"

#include "vtkKWLoadSaveDialog.h"

#include <vtkObjectFactory.h>
#include <vtksys/SystemTools.hxx>

vtkObjectFactoryNewMacro(vtkKWLoadSaveButton);

vtkKWLoadSaveButton::vtkKWLoadSaveButton()
  : LoadSaveDialog(vtkSmartPointer<vtkKWLoadSaveDialog>::New())
{
}

vtkKWLoadSaveButton::~vtkKWLoadSaveButton() = default;

vtkKWLoadSaveDialog* vtkKWLoadSaveButton::GetLoadSaveDialog()
{
  return this->LoadSaveDialog;
}

const char* vtkKWLoadSaveButton::GetFileName()
{
  return this->LoadSaveDialog->GetFileName();
}

void vtkKWLoadSaveButton::CreateWidget()
{
  this->Superclass::CreateWidget();
  if (this->IsCreated())
  {
    this->LoadSaveDialog->SetParent(this);
    this->LoadSaveDialog->Create();
  }
}

void vtkKWLoadSaveButton::Pressed()
{
  this->Superclass::Pressed();
  if (this->LoadSaveDialog->GetParent() != this)
  {
    // Detached (the panel is being torn down): there is no window to open the dialog in.
    return;
  }
  if (this->LoadSaveDialog->Invoke())
  {
    std::string name = vtksys::SystemTools::GetFilenameName(this->LoadSaveDialog->GetFileName());
    this->SetText(name.c_str());
  }
}

void vtkKWLoadSaveButton::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "LoadSaveDialog: " << this->LoadSaveDialog.GetPointer() << "\n";
}
