/// vtkKWLoadSaveButton is a push button that opens its file dialog, `GetLoadSaveDialog()`, when
/// pressed. After a choice the button shows the chosen file's name. Observe the dialog for
/// `vtkKWLoadSaveDialog::DialogClosedEvent` (5501): the button takes the file name as its text
/// before any other observer runs, so a text those set stays (also for an answer given without
/// showing). The button's own `InvokedEvent` (10000) comes before the dialog opens.
#ifndef vtkKWLoadSaveButton_h
#define vtkKWLoadSaveButton_h

#include "vtkKWPushButton.h"

#include <vtkSmartPointer.h> // for the dialog

class vtkKWLoadSaveDialog;

class vtkKWLoadSaveButton : public vtkKWPushButton
{
public:
  static vtkKWLoadSaveButton* New();
  vtkTypeMacro(vtkKWLoadSaveButton, vtkKWPushButton);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The dialog (owned), created with the button.
  vtkKWLoadSaveDialog* GetLoadSaveDialog();

  /// The dialog's chosen file; empty when none.
  const char* GetFileName();

protected:
  vtkKWLoadSaveButton();
  ~vtkKWLoadSaveButton() override;
  void CreateWidget() override;
  void Pressed() override;

private:
  vtkKWLoadSaveButton(const vtkKWLoadSaveButton&) = delete;
  void operator=(const vtkKWLoadSaveButton&) = delete;

  void DialogClosed(vtkObject*, unsigned long, void*);

  vtkSmartPointer<vtkKWLoadSaveDialog> LoadSaveDialog;
  unsigned long ClosedTag = 0;
};

#endif
