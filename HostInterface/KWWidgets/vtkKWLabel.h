/// vtkKWLabel shows one text (Tk label). The text and width may be set before or after `Create`;
/// the text is passed to Tk as written, so brackets, braces, quotes and "$" show literally.
#ifndef vtkKWLabel_h
#define vtkKWLabel_h

#include "vtkKWWidget.h"

#include <string>

class vtkKWLabel : public vtkKWWidget
{
public:
  static vtkKWLabel* New();
  vtkTypeMacro(vtkKWLabel, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The text shown; default empty.
  void SetText(const char* text);
  const char* GetText() { return this->Text.c_str(); }
  ///@}

  ///@{
  /// Width in characters; 0 (the default) sizes the label to its text.
  void SetWidth(int width);
  vtkGetMacro(Width, int);
  ///@}

  ///@{
  /// Longest line in pixels before the text wraps; 0 (the default) never wraps.
  void SetWrapLength(int pixels);
  vtkGetMacro(WrapLength, int);
  ///@}

protected:
  vtkKWLabel() = default;
  ~vtkKWLabel() override = default;
  void CreateWidget() override;

private:
  vtkKWLabel(const vtkKWLabel&) = delete;
  void operator=(const vtkKWLabel&) = delete;

  std::string Text;
  int Width = 0;
  int WrapLength = 0;
};

#endif
