/*
 * Puts a read-only text with a Close button in a toplevel window that is hidden and shown rather
 * than destroyed. CreateWidget builds it withdrawn, and Display creates it if needed and brings it
 * up. The button and the window manager both send Close to HandleCallback, which withdraws the
 * window.
 */
#include "vtkKWTextWindow.h"

#include "vtkKWText.h"
#include "vtkKWTextWithScrollbars.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkKWTextWindow);

vtkKWTextWindow::vtkKWTextWindow()
  : Text(vtkSmartPointer<vtkKWTextWithScrollbars>::New())
{
  this->Text->GetWidget()->SetReadOnly(1);
  this->Text->GetWidget()->QuickFormattingOn();
}

vtkKWTextWindow::~vtkKWTextWindow() = default;

void vtkKWTextWindow::CreateWidget()
{
  if (!this->CreateTkWidget("toplevel"))
  {
    return;
  }
  const char* top = this->GetWidgetName();
  const char* callback = this->GetCallbackCommandName();
  this->Script("wm withdraw %s", top);
  // Without this, Tk would destroy the window when the user closes it, and it could not be shown
  // again.
  this->Script("wm protocol %s WM_DELETE_WINDOW {%s Close}", top, callback);
  this->EvalWords({ "wm", "title", top, this->Title });
  this->Script("button %s.close -text Close -width 8 -command {%s Close}", top, callback);
  // Packed before the text, so that the button keeps its room when the window is made smaller.
  this->Script("pack %s.close -side bottom -anchor e -padx 6 -pady 6", top);
  this->Text->SetParent(this);
  this->Text->Create();
  // Set after Create, because the text starts with a width of 40 characters.
  this->Text->GetWidget()->SetConfigurationOption("-width", "90");
  this->Text->GetWidget()->SetConfigurationOption("-wrap", "word");
  this->Script("pack %s -side top -fill both -expand y", this->Text->GetWidgetName());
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
  // A withdrawn or minimized window has another state than "normal", so both give 0.
  return this->IsCreated() &&
    std::string(this->Script("wm state %s", this->GetWidgetName())) == "normal";
}

int vtkKWTextWindow::HandleCallback(int, Tcl_Obj* const[])
{
  // The arguments are not examined, since Close is the one command bound here.
  this->Withdraw();
  return 0;
}

void vtkKWTextWindow::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Title: " << this->Title << "\n";
}
