/*
 * Builds a Tk toplevel once, hidden, then shows and withdraws that same window. Display creates it
 * on first use; the Close button and the window manager's close button both run the callback
 * command, which ends in Withdraw. Title and picture file are kept in members, so they can be set
 * before creation and are applied by CreateWidget. UpdatePicture makes and replaces the Tk image,
 * and PictureImage is non-empty only while there is one to show.
 */
#include "vtkKWTextWindow.h"

#include "vtkKWText.h"
#include "vtkKWTextWithScrollbars.h"

#include <vtkObjectFactory.h>

#include <algorithm>
#include <cstdlib>

vtkObjectFactoryNewMacro(vtkKWTextWindow);

vtkKWTextWindow::vtkKWTextWindow()
  : Text(vtkSmartPointer<vtkKWTextWithScrollbars>::New())
{
  this->Text->GetWidget()->SetReadOnly(1);
  this->Text->GetWidget()->QuickFormattingOn();
}

vtkKWTextWindow::~vtkKWTextWindow()
{
  // Images outlive their widgets in the interpreter.
  if (!this->PictureImage.empty() && this->GetApplication())
  {
    this->EvalWords({ "image", "delete", this->PictureImage });
  }
}

void vtkKWTextWindow::CreateWidget()
{
  if (!this->CreateTkWidget("toplevel"))
  {
    return;
  }
  const char* top = this->GetWidgetName();
  const char* callback = this->GetCallbackCommandName();
  // Withdrawn at once, before Tk gets to map the new toplevel, so nothing appears until Display.
  this->Script("wm withdraw %s", top);
  // Without this handler Tk would destroy the window on a close request, and it could not be shown
  // again.
  this->Script("wm protocol %s WM_DELETE_WINDOW {%s Close}", top, callback);
  this->EvalWords({ "wm", "title", top, this->Title });
  this->Script("button %s.close -text Close -width 8 -command {%s Close}", top, callback);
  // Packed before the text because the packer hands out space in packing order: in a short window
  // the text shrinks and the button stays visible.
  this->Script("pack %s.close -side bottom -anchor e -padx 6 -pady 6", top);
  this->Text->SetParent(this);
  this->Text->Create();
  this->Text->GetWidget()->SetConfigurationOption("-width", "90");
  this->Text->GetWidget()->SetConfigurationOption("-wrap", "word");
  this->Script("pack %s -side top -fill both -expand y", this->Text->GetWidgetName());
  // Made but not packed; UpdatePicture packs it when there is an image. That call comes last
  // because it places the label relative to the already packed text.
  this->Script("label %s.picture -borderwidth 0", top);
  this->UpdatePicture();
}

void vtkKWTextWindow::SetPictureFile(const std::string& file)
{
  this->PictureFile = file;
  // Runs even when the name is unchanged, so setting the same file again reads it anew.
  this->UpdatePicture();
  this->Modified();
}

// The file is read into a photo, which a copy subsamples into the one shown; the file name goes
// to Tk as one word of its own.
void vtkKWTextWindow::UpdatePicture()
{
  if (!this->IsCreated())
  {
    return;
  }
  const std::string top = this->GetWidgetName();
  const std::string label = top + ".picture";
  this->EvalWords({ "pack", "forget", label });
  if (!this->PictureImage.empty())
  {
    // The label lets go of the image before it is deleted, as Tk keeps an image's data while a
    // widget uses it. Clearing the name then makes the early returns below mean "no picture".
    this->EvalWords({ label, "configure", "-image", "" });
    this->EvalWords({ "image", "delete", this->PictureImage });
    this->PictureImage.clear();
  }
  if (this->PictureFile.empty())
  {
    return;
  }
  // An image name is also a Tcl command, as is a window path, so the prefix keeps them apart:
  // window .w gets pictureSource.w and picture.w.
  const std::string source = "pictureSource" + top;
  if (this->EvalWords(
        { "image", "create", "photo", source, "-file", this->PictureFile }, nullptr, true) != 0)
  {
    return;
  }
  std::string width;
  this->EvalWords({ "image", "width", source }, &width);
  // Division rounded up: a width of 1000 gives factor 1, 1001 gives 2, and 2500 gives 3, shown 834
  // wide. The lower bound of 1 covers a width text that reads as 0.
  const int factor = std::max(1, (std::atoi(width.c_str()) + MaximumPictureWidth - 1) /
      MaximumPictureWidth);
  this->PictureImage = "picture" + top;
  this->EvalWords({ "image", "create", "photo", this->PictureImage });
  this->EvalWords({ this->PictureImage, "copy", source, "-subsample", std::to_string(factor),
    std::to_string(factor) });
  // The copy holds its own pixels, so the full-size image can go.
  this->EvalWords({ "image", "delete", source });
  this->EvalWords({ label, "configure", "-image", this->PictureImage });
  this->EvalWords({ "pack", label, "-side", "top", "-before", this->Text->GetWidgetName() });
}

void vtkKWTextWindow::GetShownPictureSize(int size[2])
{
  size[0] = size[1] = 0;
  if (this->PictureImage.empty())
  {
    return;
  }
  std::string text;
  // Asks for the reduced copy, not the file: a 2500 by 1500 picture gives 834 by 500.
  this->EvalWords({ "image", "width", this->PictureImage }, &text);
  size[0] = std::atoi(text.c_str());
  this->EvalWords({ "image", "height", this->PictureImage }, &text);
  size[1] = std::atoi(text.c_str());
}

void vtkKWTextWindow::SetTitle(const char* title)
{
  this->Title = title ? title : "";
  if (this->IsCreated())
  {
    this->EvalWords({ "wm", "title", this->GetWidgetName(), this->Title });
  }
  this->Modified();
}

vtkKWTextWithScrollbars* vtkKWTextWindow::GetTextWidget()
{
  return this->Text;
}

void vtkKWTextWindow::Display()
{
  this->Create();
  if (!this->IsCreated())
  {
    vtkErrorMacro("Display: the window cannot be created");
    return;
  }
  this->Script("wm deiconify %s", this->GetWidgetName());
  // Matters when the window is already open behind others.
  this->Script("raise %s", this->GetWidgetName());
}

void vtkKWTextWindow::Withdraw()
{
  if (this->IsCreated())
  {
    this->Script("wm withdraw %s", this->GetWidgetName());
  }
}

int vtkKWTextWindow::IsDisplayed()
{
  // A window reduced to an icon has the state "iconic" and so counts as not displayed.
  return this->IsCreated() &&
    std::string(this->Script("wm state %s", this->GetWidgetName())) == "normal";
}

// The words are ignored because both commands bound in CreateWidget send the same one, Close.
int vtkKWTextWindow::HandleCallback(int, Tcl_Obj* const[])
{
  this->Withdraw();
  return 0;
}

void vtkKWTextWindow::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Title: " << this->Title << "\n";
  os << indent << "PictureFile: " << this->PictureFile << "\n";
}
