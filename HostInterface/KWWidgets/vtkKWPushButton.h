/// vtkKWPushButton is a button with a text (Tk button).
///
/// Event: `InvokedEvent` (10000) each time the button is pressed (by the user or by Tk's
/// "invoke"); no call data. A command set with `SetCommand` runs after the event.
#ifndef vtkKWPushButton_h
#define vtkKWPushButton_h

#include "vtkKWWidget.h"

#include <vtkWeakPointer.h> // for the command object

#include <string>

class vtkKWPushButton : public vtkKWWidget
{
public:
  static vtkKWPushButton* New();
  vtkTypeMacro(vtkKWPushButton, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    InvokedEvent = 10000
  };

  ///@{
  /// The text on the button; default empty.
  void SetText(const char* text);
  const char* GetText() { return this->Text.c_str(); }
  ///@}

  ///@{
  /// Width in characters; 0 (the default) sizes the button to its text.
  void SetWidth(int width);
  vtkGetMacro(Width, int);
  ///@}

  /// Makes a press also call `method` (no arguments) of `object` through its script command.
  /// The object is not held: a deleted object is simply not called. A null object or an empty
  /// method removes the command.
  void SetCommand(vtkObject* object, const char* method);

  /// Presses the button as Tk's "invoke" would (nothing when disabled or not created).
  void Invoke();

protected:
  vtkKWPushButton() = default;
  ~vtkKWPushButton() override = default;
  void CreateWidget() override;
  int HandleCallback(int objc, Tcl_Obj* const objv[]) override;

  /// What a press does; subclasses extend it.
  virtual void Pressed();

private:
  vtkKWPushButton(const vtkKWPushButton&) = delete;
  void operator=(const vtkKWPushButton&) = delete;

  std::string Text;
  int Width = 0;
  vtkWeakPointer<vtkObject> CommandObject;
  std::string CommandMethod;
};

#endif
