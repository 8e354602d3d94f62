/// vtkKWLoadSaveDialog asks the user for a file to open or to save (Tk's file dialog). `Invoke`
/// shows the dialog and waits; when it closes, `GetFileName()` holds the chosen file (empty when
/// cancelled), `GetLastPath()` its folder, and `DialogClosedEvent` (5501) is raised with the
/// file name as call data (`const char*`, null when cancelled).
///
/// Without showing: `SetFileName(name)` then `InvokeEvent(vtkKWLoadSaveDialog::DialogClosedEvent)`
/// gives observers the same answer; tests and scripts use this.
///
/// The last folder can be kept across sessions with `SaveLastPathToRegistry(key)` and read back
/// with `RetrieveLastPathFromRegistry(key)`. The dialog must be created (it then belongs to its
/// parent's window) before `Invoke`.
#ifndef vtkKWLoadSaveDialog_h
#define vtkKWLoadSaveDialog_h

#include "vtkKWWidget.h"

#include <string>

class vtkKWLoadSaveDialog : public vtkKWWidget
{
public:
  static vtkKWLoadSaveDialog* New();
  vtkTypeMacro(vtkKWLoadSaveDialog, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    DialogClosedEvent = 5501
  };

  ///@{
  /// Save dialog (1) or open dialog (0, the default).
  vtkSetMacro(SaveDialog, int);
  vtkGetMacro(SaveDialog, int);
  vtkBooleanMacro(SaveDialog, int);
  ///@}

  ///@{
  /// 1: the dialog asks for a folder (Tk's directory chooser) and FileName holds it; LastPath
  /// is then the folder's parent. Default 0. FileTypes and DefaultExtension do not apply.
  vtkSetMacro(ChooseDirectory, int);
  vtkGetMacro(ChooseDirectory, int);
  vtkBooleanMacro(ChooseDirectory, int);
  ///@}

  ///@{
  /// Title of the dialog window; default empty (Tk's own title).
  vtkSetStdStringFromCharMacro(Title);
  vtkGetCharFromStdStringMacro(Title);
  ///@}

  ///@{
  /// File types as a Tcl list of {description patterns} pairs, for example
  /// "{{XML File} {.xml}} {{All Files} {*.*}}"; default all files.
  vtkSetStdStringFromCharMacro(FileTypes);
  vtkGetCharFromStdStringMacro(FileTypes);
  ///@}

  ///@{
  /// Extension a save dialog appends to a name typed without one; default none.
  vtkSetStdStringFromCharMacro(DefaultExtension);
  vtkGetCharFromStdStringMacro(DefaultExtension);
  ///@}

  ///@{
  /// Folder the dialog starts in; updated to the chosen file's folder.
  vtkSetStdStringFromCharMacro(LastPath);
  vtkGetCharFromStdStringMacro(LastPath);
  ///@}

  ///@{
  /// The chosen file; empty before a choice and after a cancel.
  vtkSetStdStringFromCharMacro(FileName);
  vtkGetCharFromStdStringMacro(FileName);
  ///@}

  /// Shows the dialog and waits. Returns 1 when a file was chosen, 0 when cancelled.
  int Invoke();

  /// Sets LastPath to the folder of a file name (nothing for a name without folder).
  void GenerateLastPath(const char* fileName);

  /// Reads LastPath from the registry value under key (unchanged when absent).
  void RetrieveLastPathFromRegistry(const char* key);
  /// Stores LastPath in the registry under key; returns 1 when stored.
  int SaveLastPathToRegistry(const char* key);

protected:
  vtkKWLoadSaveDialog() = default;
  ~vtkKWLoadSaveDialog() override = default;

private:
  vtkKWLoadSaveDialog(const vtkKWLoadSaveDialog&) = delete;
  void operator=(const vtkKWLoadSaveDialog&) = delete;

  int SaveDialog = 0;
  int ChooseDirectory = 0;
  std::string Title;
  std::string FileTypes;
  std::string DefaultExtension;
  std::string LastPath;
  std::string FileName;
};

#endif
