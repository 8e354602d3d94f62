/// vtkKWText is a multi-line text (Tk text). With `QuickFormatting` on, text between pairs of
/// "**" is shown bold and the markers are not shown; the text itself is always inserted as
/// written. A read-only text can be selected but not edited.
#ifndef vtkKWText_h
#define vtkKWText_h

#include "vtkKWWidget.h"

#include <string>

class vtkKWText : public vtkKWWidget
{
public:
  static vtkKWText* New();
  vtkTypeMacro(vtkKWText, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The text as set (with its "**" markers); default empty.
  void SetText(const char* text);
  const char* GetText() { return this->Text.c_str(); }
  ///@}

  ///@{
  /// Default off.
  void SetQuickFormatting(int quick);
  vtkBooleanMacro(QuickFormatting, int);
  vtkGetMacro(QuickFormatting, int);
  ///@}

  ///@{
  /// Default off.
  void SetReadOnly(int readOnly);
  vtkGetMacro(ReadOnly, int);
  ///@}

  ///@{
  /// Height in lines; default 10.
  void SetHeight(int lines);
  vtkGetMacro(Height, int);
  ///@}

  /// The text that Tk shows (markers removed), for checking.
  std::string GetDisplayedText();

protected:
  vtkKWText() = default;
  ~vtkKWText() override = default;
  void CreateWidget() override;
  void UpdateEnableState() override;

private:
  vtkKWText(const vtkKWText&) = delete;
  void operator=(const vtkKWText&) = delete;

  void ShowText();

  std::string Text;
  int QuickFormatting = 0;
  int ReadOnly = 0;
  int Height = 10;
};

#endif
