/// vtkKWListDialog asks the user to pick one line of a list (a Tk toplevel with a message, a
/// list box and the buttons OK and Cancel). `Invoke` shows it and waits; when it closes,
/// `GetSelectedIndex()` holds the line chosen (-1 when cancelled) and `DialogClosedEvent`
/// (5501) is raised with the index as call data (`int*`, null when cancelled).
///
/// Without showing: `SetSelectedIndex(n)` then `InvokeEvent(vtkKWListDialog::DialogClosedEvent)`
/// gives observers the same answer, as for vtkKWLoadSaveDialog; tests and scripts use this.
///
/// Lines and texts may be set before or after `Create`; `Invoke` creates the dialog when needed.
/// While it shows, it holds the application's input (a grab); the first line is preselected,
/// a double click picks a line.
#ifndef vtkKWListDialog_h
#define vtkKWListDialog_h

#include "vtkKWWidget.h"

#include <string>
#include <vector>

class vtkKWListDialog : public vtkKWWidget
{
public:
  static vtkKWListDialog* New();
  vtkTypeMacro(vtkKWListDialog, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    DialogClosedEvent = 5501
  };

  ///@{
  /// Window title and the message above the list; default empty.
  vtkSetStdStringFromCharMacro(Title);
  vtkGetCharFromStdStringMacro(Title);
  vtkSetStdStringFromCharMacro(Message);
  vtkGetCharFromStdStringMacro(Message);
  ///@}

  ///@{
  /// The lines offered, top first.
  void SetItems(const std::vector<std::string>& items);
  const std::vector<std::string>& GetItems() { return this->Items; }
  ///@}

  ///@{
  /// The line chosen; -1 (the default) before a choice and after a cancel. Out of range
  /// values count as -1.
  void SetSelectedIndex(int index);
  vtkGetMacro(SelectedIndex, int);
  ///@}

  /// Shows the dialog and waits. Returns 1 when a line was chosen, 0 when cancelled.
  int Invoke();

protected:
  vtkKWListDialog() = default;
  ~vtkKWListDialog() override;
  void CreateWidget() override;
  int HandleCallback(int objc, Tcl_Obj* const objv[]) override;

private:
  vtkKWListDialog(const vtkKWListDialog&) = delete;
  void operator=(const vtkKWListDialog&) = delete;

  std::string Title;
  std::string Message;
  std::vector<std::string> Items;
  int SelectedIndex = -1;
  std::string ListName;
  std::string MessageName;
  std::string ClosedVariable;
};

#endif
