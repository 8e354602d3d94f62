/// vtkKWCheckButton is an on/off button with an optional text (Tk checkbutton).
///
/// Event: `SelectedStateChangedEvent` (10000) when the user toggles it (or Tk's "invoke" does);
/// call data: the new state, `int*`. `SetSelectedState` from code raises no event.
#ifndef vtkKWCheckButton_h
#define vtkKWCheckButton_h

#include "vtkKWWidget.h"

#include <string>

class vtkKWCheckButton : public vtkKWWidget
{
public:
  static vtkKWCheckButton* New();
  vtkTypeMacro(vtkKWCheckButton, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    SelectedStateChangedEvent = 10000
  };

  ///@{
  /// Selected (1) or not (0); default 0.
  void SetSelectedState(int state);
  int GetSelectedState();
  void SelectedStateOn() { this->SetSelectedState(1); }
  void SelectedStateOff() { this->SetSelectedState(0); }
  ///@}

  /// Toggles the button as a click does (Tk's "invoke", which raises the event); a disabled
  /// button does nothing.
  void Invoke();

  ///@{
  /// The text beside the box; default empty.
  void SetText(const char* text);
  const char* GetText() { return this->Text.c_str(); }
  ///@}

protected:
  vtkKWCheckButton() = default;
  ~vtkKWCheckButton() override;
  void CreateWidget() override;
  int HandleCallback(int objc, Tcl_Obj* const objv[]) override;

private:
  vtkKWCheckButton(const vtkKWCheckButton&) = delete;
  void operator=(const vtkKWCheckButton&) = delete;

  std::string Text;
  std::string VariableName;
  int SelectedState = 0;
};

#endif
