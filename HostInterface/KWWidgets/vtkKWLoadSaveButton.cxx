/*
 * Couples a push button to a file dialog that it owns. A press first raises the button's own event
 * and then opens the dialog. The dialog's closing event comes back to DialogClosed, which puts the
 * chosen name on the button.
 */
#include "vtkKWLoadSaveButton.h"

#include "vtkFilePath.h"
#include "vtkKWLoadSaveDialog.h"

#include <vtkObjectFactory.h>
#include <vtksys/SystemTools.hxx>

vtkObjectFactoryNewMacro(vtkKWLoadSaveButton);

vtkKWLoadSaveButton::vtkKWLoadSaveButton()
  : LoadSaveDialog(vtkSmartPointer<vtkKWLoadSaveDialog>::New())
{
  // Ahead of every other observer, so that a handler may set another text.
  this->ClosedTag = this->LoadSaveDialog->AddObserver(vtkKWLoadSaveDialog::DialogClosedEvent, this,
    &vtkKWLoadSaveButton::DialogClosed, 1.0f);
}

vtkKWLoadSaveButton::~vtkKWLoadSaveButton()
{
  // Others may still hold the dialog, so its link to this button is cut here.
  this->LoadSaveDialog->RemoveObserver(this->ClosedTag);
}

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
  // This comes first because its observers may detach the dialog; the parent is checked
  // afterwards.
  this->Superclass::Pressed();
  if (this->LoadSaveDialog->GetParent() != this)
  {
    // Detached (the panel is being torn down): there is no window to open the dialog in.
    return;
  }
  this->LoadSaveDialog->Invoke();
}

void vtkKWLoadSaveButton::DialogClosed(vtkObject*, unsigned long, void*)
{
  // The name is read from the dialog, not from the call data, so an event raised without data
  // works too. After a cancel the old text stays.
  const char* chosen = this->LoadSaveDialog->GetFileName();
  if (chosen && *chosen)
  {
    this->SetText(vtkFilePath::Name(chosen).c_str());
  }
}

void vtkKWLoadSaveButton::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "LoadSaveDialog: " << this->LoadSaveDialog.GetPointer() << "\n";
}
