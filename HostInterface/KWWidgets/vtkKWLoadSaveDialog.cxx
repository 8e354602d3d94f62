/*
 * Turns the stored settings into one call of a Tk file or folder chooser and waits for its result.
 * The result becomes the file name, its folder becomes the next starting folder, and observers are
 * told last, when both are up to date. The last folder can also pass to and from the application's
 * registry.
 */
#include "vtkKWLoadSaveDialog.h"

#include "vtkFilePath.h"
#include "vtkKWApplication.h"

#include <vtkObjectFactory.h>
#include <vtksys/SystemTools.hxx>

#include <tcl.h>

vtkObjectFactoryNewMacro(vtkKWLoadSaveDialog);

int vtkKWLoadSaveDialog::Invoke()
{
  if (!this->IsCreated())
  {
    vtkErrorMacro("Invoke: the dialog is not created");
    return 0;
  }
  std::string toplevel;
  this->EvalWords({ "winfo", "toplevel", this->GetWidgetName() }, &toplevel);
  // ChooseDirectory wins over SaveDialog when both are set.
  const char* command = this->ChooseDirectory ? "tk_chooseDirectory"
    : this->SaveDialog                        ? "tk_getSaveFile"
                                              : "tk_getOpenFile";
  std::vector<std::string> words = { command, "-parent", toplevel.empty() ? "." : toplevel };
  if (!this->Title.empty())
  {
    words.insert(words.end(), { "-title", this->Title });
  }
  // Tk's directory chooser does not know this option or -defaultextension and would fail with an
  // error.
  if (!this->FileTypes.empty() && !this->ChooseDirectory)
  {
    words.insert(words.end(), { "-filetypes", this->FileTypes });
  }
  if (!this->DefaultExtension.empty() && !this->ChooseDirectory)
  {
    words.insert(words.end(), { "-defaultextension", this->DefaultExtension });
  }
  // A remembered folder that no longer exists is left out, and Tk picks the starting place.
  if (!this->LastPath.empty() && vtkFilePath::IsFolder(this->LastPath))
  {
    words.insert(words.end(), { "-initialdir", this->LastPath });
  }
  // Keep ourselves alive: observers may drop their references while the dialog waits.
  vtkSmartPointer<vtkKWLoadSaveDialog> hold = this;
  std::string chosen;
  if (this->EvalWords(words, &chosen) != TCL_OK)
  {
    // A Tcl error counts as a cancel: the file name is emptied and the event carries null.
    chosen.clear();
  }
  this->FileName = chosen;
  // After a cancel LastPath stays, so the next dialog starts in the same folder.
  if (!chosen.empty())
  {
    this->GenerateLastPath(chosen.c_str());
  }
  this->Modified();
  // The call data points into FileName, so an observer must copy the text before it changes
  // FileName.
  this->InvokeEvent(DialogClosedEvent,
    chosen.empty() ? nullptr : const_cast<char*>(this->FileName.c_str()));
  return chosen.empty() ? 0 : 1;
}

void vtkKWLoadSaveDialog::GenerateLastPath(const char* fileName)
{
  const std::string name = fileName ? fileName : "";
  // "/data/a.xml" has a folder to take, while "a.xml" leaves LastPath as it was. Only forward
  // slashes count, the form in which Tk returns paths.
  if (name.find('/') != std::string::npos)
  {
    this->SetLastPath(vtkFilePath::Folder(name).c_str());
  }
}

void vtkKWLoadSaveDialog::RetrieveLastPathFromRegistry(const char* key)
{
  vtkKWApplication* app = this->GetApplication();
  // Without an application or a stored value the current LastPath stays.
  if (app && app->HasRegistryValue(key))
  {
    this->SetLastPath(app->GetRegistryValue(key).c_str());
  }
}

int vtkKWLoadSaveDialog::SaveLastPathToRegistry(const char* key)
{
  vtkKWApplication* app = this->GetApplication();
  if (!app)
  {
    vtkErrorMacro("SaveLastPathToRegistry: no application");
    return 0;
  }
  return app->SetRegistryValue(key, this->LastPath.c_str());
}

void vtkKWLoadSaveDialog::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "SaveDialog: " << this->SaveDialog << "\n";
  os << indent << "ChooseDirectory: " << this->ChooseDirectory << "\n";
  os << indent << "FileTypes: " << this->FileTypes << "\n";
  os << indent << "LastPath: " << this->LastPath << "\n";
  os << indent << "FileName: " << this->FileName << "\n";
}
