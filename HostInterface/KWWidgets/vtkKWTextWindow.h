/// vtkKWTextWindow is a window of its own (a Tk toplevel) that shows a read-only text, with a
/// Close button: help pages, a message log. It does not wait and holds no grab; `Display`
/// shows and raises it, Close or the window manager's close button withdraws it, and it can
/// be shown again. The text may be changed while it shows.
#ifndef vtkKWTextWindow_h
#define vtkKWTextWindow_h

#include "vtkKWWidget.h"

#include <vtkSmartPointer.h> // for the text

#include <string>

class vtkKWTextWithScrollbars;

class vtkKWTextWindow : public vtkKWWidget
{
public:
  static vtkKWTextWindow* New();
  vtkTypeMacro(vtkKWTextWindow, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// Window title; default empty.
  void SetTitle(const char* title);
  const char* GetTitle() { return this->Title.c_str(); }
  ///@}

  /// The text shown (owned); read-only for the user, "**" markers shown bold.
  vtkKWTextWithScrollbars* GetTextWidget();

  /// Creates the window when needed, shows it and puts it on top.
  void Display();
  /// Hides the window (as Close does).
  void Withdraw();
  /// 1 while the window shows.
  int IsDisplayed();

protected:
  vtkKWTextWindow();
  ~vtkKWTextWindow() override;
  void CreateWidget() override;
  int HandleCallback(int objc, Tcl_Obj* const objv[]) override;

private:
  vtkKWTextWindow(const vtkKWTextWindow&) = delete;
  void operator=(const vtkKWTextWindow&) = delete;

  std::string Title;
  vtkSmartPointer<vtkKWTextWithScrollbars> Text;
};

#endif
