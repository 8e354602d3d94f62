/// vtkKWTextWindow is a window of its own (a Tk toplevel) that shows a read-only text, with a
/// Close button, and optionally a picture above the text: help pages, a message log, a report
/// with its figure. It does not wait and holds no grab; `Display`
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

  ///@{
  /// A picture file (PNG or GIF) shown above the text, scaled down by a whole factor to at most
  /// MaximumPictureWidth pixels wide; empty (the default) shows none, and so does a file Tk
  /// cannot read. The file is read when set (or at Create): a later change of it is not shown.
  void SetPictureFile(const std::string& file);
  const std::string& GetPictureFile() const { return this->PictureFile; }
  ///@}
  static constexpr int MaximumPictureWidth = 1000;
  /// The picture's shown width and height in pixels; 0 and 0 without one.
  void GetShownPictureSize(int size[2]);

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

  /// Reads PictureFile into the shown image and places it, or removes it.
  void UpdatePicture();

  std::string Title;
  std::string PictureFile;
  /// The Tk image shown; empty without one.
  std::string PictureImage;
  vtkSmartPointer<vtkKWTextWithScrollbars> Text;
};

#endif
