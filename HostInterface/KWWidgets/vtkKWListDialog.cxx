/*
 * Builds a modal list window once and reuses it for each question. Invoke refills the texts and
 * lines, shows the window and waits on a Tcl variable. The buttons, the double click and the
 * window's close box all run the callback command, whose handler writes the answer to that
 * variable and so ends the wait. Invoke then hides the window, stores the chosen index and raises
 * the event.
 */
#include "vtkKWListDialog.h"

#include <vtkObjectFactory.h>
#include <vtkSmartPointer.h>

#include <tcl.h>

#include <cstdlib>

vtkObjectFactoryNewMacro(vtkKWListDialog);

vtkKWListDialog::~vtkKWListDialog()
{
  if (this->IsCreated())
  {
    // The variable belongs to the interpreter and would outlive this object. Invoke is what first
    // sets it, so -nocomplain covers a dialog that was created but never shown.
    this->EvalWords({ "unset", "-nocomplain", this->ClosedVariable }, nullptr, true);
  }
}

void vtkKWListDialog::CreateWidget()
{
  if (!this->CreateTkWidget("toplevel"))
  {
    return;
  }
  const char* top = this->GetWidgetName();
  const std::string callback = this->GetCallbackCommandName();
  this->ClosedVariable = callback + "closed";
  this->Script("wm withdraw %s", top);
  // The window manager keeps it above the main window and places it there.
  this->Script("wm transient %s .", top);
  // By default Tk destroys a window closed from its title bar. Treating this as Cancel ends the
  // wait and keeps the window for the next Invoke.
  this->Script("wm protocol %s WM_DELETE_WINDOW {%s Close 0}", top, callback.c_str());
  this->MessageName = std::string(top) + ".message";
  this->Script("label %s -anchor w -justify left", this->MessageName.c_str());
  this->Script("pack %s -side top -fill x -padx 8 -pady 4", this->MessageName.c_str());
  const std::string frame = std::string(top) + ".list";
  this->ListName = frame + ".box";
  this->Script("frame %s", frame.c_str());
  // With -exportselection 0 the list keeps its selection when another widget takes the X
  // selection; Invoke reads it after the wait.
  this->Script("listbox %s -selectmode browse -width 60 -height 8 -exportselection 0 "
               "-yscrollcommand {%s.bar set}",
    this->ListName.c_str(), frame.c_str());
  this->Script("scrollbar %s.bar -orient vertical -command {%s yview}", frame.c_str(),
    this->ListName.c_str());
  this->Script("pack %s.bar -side right -fill y", frame.c_str());
  this->Script("pack %s -side left -fill both -expand y", this->ListName.c_str());
  this->Script("pack %s -side top -fill both -expand y -padx 8", frame.c_str());
  this->Script("bind %s <Double-Button-1> {%s Close 1}", this->ListName.c_str(),
    callback.c_str());
  const std::string buttons = std::string(top) + ".buttons";
  this->Script("frame %s", buttons.c_str());
  this->Script("button %s.ok -text OK -width 8 -command {%s Close 1}", buttons.c_str(),
    callback.c_str());
  this->Script("button %s.cancel -text Cancel -width 8 -command {%s Close 0}", buttons.c_str(),
    callback.c_str());
  // Packed from the right, Cancel comes first and lands at the edge, with OK to its left.
  this->Script("pack %s.cancel %s.ok -side right -padx 4 -pady 6", buttons.c_str(),
    buttons.c_str());
  this->Script("pack %s -side bottom -fill x -padx 4", buttons.c_str());
}

void vtkKWListDialog::SetItems(const std::vector<std::string>& items)
{
  this->Items = items;
  this->Modified();
}

void vtkKWListDialog::SetSelectedIndex(int index)
{
  // With three items, 0 to 2 are kept and 3 becomes -1, so the items must be set before the index.
  index = index >= 0 && index < static_cast<int>(this->Items.size()) ? index : -1;
  if (index != this->SelectedIndex)
  {
    this->SelectedIndex = index;
    this->Modified();
  }
}

int vtkKWListDialog::Invoke()
{
  this->Create();
  if (!this->IsCreated())
  {
    vtkErrorMacro("Invoke: the dialog cannot be created");
    return 0;
  }
  const char* top = this->GetWidgetName();
  this->EvalWords({ "wm", "title", top, this->Title });
  this->EvalWords({ this->MessageName, "configure", "-text", this->Message });
  // The list box still holds the lines of the previous call.
  this->EvalWords({ this->ListName, "delete", "0", "end" });
  for (const std::string& item : this->Items)
  {
    this->EvalWords({ this->ListName, "insert", "end", item });
  }
  // An empty list has no line to select, so even OK then ends as a cancel.
  this->EvalWords({ this->ListName, "selection", "set", "0" });
  // tkwait returns at the next write to the variable, so this reset has to come before the wait.
  this->EvalWords({ "set", this->ClosedVariable, "" });
  // Keep ourselves alive: observers may drop their references while the dialog waits.
  vtkSmartPointer<vtkKWListDialog> hold = this;
  this->Script("wm deiconify %s", top);
  this->Script("raise %s", top);
  this->Script("update idletasks");
  this->Script("grab set %s", top);
  this->Script("focus %s", this->ListName.c_str());
  // Tk handles events inside this call, so other callbacks can run before it returns.
  this->EvalWords({ "tkwait", "variable", this->ClosedVariable });
  this->Script("grab release %s", top);
  this->Script("wm withdraw %s", top);
  std::string chosen;
  std::string selection;
  this->EvalWords({ "set", this->ClosedVariable }, &chosen);
  this->EvalWords({ this->ListName, "curselection" }, &selection);
  // Browse mode allows one selected line at most, so the text is a single index: answer "1" with
  // selection "2" stores 2, while answer "0" stores -1 whatever is selected.
  this->SetSelectedIndex(chosen == "1" && !selection.empty() ? std::atoi(selection.c_str()) : -1);
  // The copy keeps the return value independent of an observer that calls SetSelectedIndex.
  int index = this->SelectedIndex;
  this->InvokeEvent(DialogClosedEvent, index >= 0 ? &index : nullptr);
  return index >= 0 ? 1 : 0;
}

int vtkKWListDialog::HandleCallback(int objc, Tcl_Obj* const objv[])
{
  // The words are the command, Close and the answer, so the answer of "Close 1" is objv[2].
  if (objc < 3)
  {
    return 1;
  }
  this->EvalWords({ "set", this->ClosedVariable, Tcl_GetString(objv[2]) });
  return 0;
}

void vtkKWListDialog::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Title: " << this->Title << "\n";
  os << indent << "Items: " << this->Items.size() << "\n";
  os << indent << "SelectedIndex: " << this->SelectedIndex << "\n";
}
