/// vtkKWEntry is a one-line text field (Tk entry). Its value can be read and written as text or
/// as a number; the text is passed to Tk as written.
///
/// Event: `EntryValueChangedEvent` (10000) when the user presses Return, and when the entry loses
/// the keyboard focus with a value that differs from the last one reported or set. Call data: the
/// value, `const char*`. Setting the value from code raises no event.
#ifndef vtkKWEntry_h
#define vtkKWEntry_h

#include "vtkKWWidget.h"

#include <string>

class vtkKWEntry : public vtkKWWidget
{
public:
  static vtkKWEntry* New();
  vtkTypeMacro(vtkKWEntry, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    EntryValueChangedEvent = 10000
  };

  ///@{
  /// The value as text; before `Create` the value is kept and shown when created.
  void SetValue(const char* value);
  const char* GetValue();
  ///@}

  /// Sets the value and reports it as Return does after typing (EntryValueChangedEvent), for
  /// scripts driving the panel. A disabled or read-only entry takes nothing: returns 0.
  int CommitValue(const char* value);

  ///@{
  /// The value as a number. Doubles are written with up to six significant digits ("%g").
  /// Text is read by the one rule for typed numbers (vtkOperatorNumber: decimal only); text
  /// that is not a number gives 0, an int is the number rounded toward zero.
  void SetValueAsDouble(double value);
  double GetValueAsDouble();
  void SetValueAsInt(int value);
  int GetValueAsInt();
  ///@}

  ///@{
  /// Width in characters; 0 (the default) leaves Tk's width.
  void SetWidth(int width);
  vtkGetMacro(Width, int);
  ///@}

  ///@{
  /// A read-only entry shows its value and can be selected but not edited; default off.
  void SetReadOnly(int readOnly);
  vtkGetMacro(ReadOnly, int);
  vtkBooleanMacro(ReadOnly, int);
  ///@}

protected:
  vtkKWEntry() = default;
  ~vtkKWEntry() override = default;
  void CreateWidget() override;
  void UpdateEnableState() override;
  int HandleCallback(int objc, Tcl_Obj* const objv[]) override;

private:
  vtkKWEntry(const vtkKWEntry&) = delete;
  void operator=(const vtkKWEntry&) = delete;

  void WriteValueToTk();
  void ValueCommitted(bool onlyIfChanged);

  std::string Value;
  std::string LastReportedValue;
  int Width = 0;
  int ReadOnly = 0;
};

#endif
