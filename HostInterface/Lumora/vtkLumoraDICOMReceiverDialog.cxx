/*
 * Shows a modal Tk window for two groups of settings and hands back what was entered. CreateWidget
 * builds the window once and leaves it hidden; Invoke then copies the members into Tcl variables,
 * shows the window and waits. The buttons and the window's close box come back through
 * HandleCallback, which writes the `closed` variable and so ends the wait. After OK the variables
 * are read back into the members; after Cancel the members stay as they were. SetSettings and
 * SetDestination must therefore come before Invoke, and the getters after it.
 */
#include "vtkLumoraDICOMReceiverDialog.h"

#include <vtkObjectFactory.h>
#include <vtkSmartPointer.h>

#include <tcl.h>

vtkObjectFactoryNewMacro(vtkLumoraDICOMReceiverDialog);

namespace
{
// Name is the tail of the Tcl variable and of the widgets' names, so it must differ across both
// tables and from `enabled` and `closed`, which share the same prefix.
const vtkLumoraDICOMReceiverDialog::Field Entries[] = { { "title", "AE title" },
  { "port", "Port" }, { "address", "Listening address" },
  { "calling", "Accepted calling AE titles" } },
  DestinationEntries[] = { { "destTitle", "Destination AE title" },
    { "destHost", "Destination host" }, { "destPort", "Destination port" },
    { "uidRoot", "UID root (empty: UUID-derived)" } };
}

vtkLumoraDICOMReceiverDialog::~vtkLumoraDICOMReceiverDialog() = default;

// The prefix is this object's own command name. Tcl keeps commands and variables apart, so a
// variable may begin with a command's name without a clash.
std::string vtkLumoraDICOMReceiverDialog::Variable(const char* field)
{
  return std::string(this->GetCallbackCommandName()) + field;
}

std::string vtkLumoraDICOMReceiverDialog::Read(const char* field)
{
  std::string value;
  // Tcl's `set` with a name and no value returns the variable's value.
  this->EvalWords({ "set", this->Variable(field) }, &value);
  return value;
}

void vtkLumoraDICOMReceiverDialog::SetSettings(const vtkLumoraDICOMReceiverGUI::Settings& settings)
{
  // Kept in the member alone; a window already on screen shows it at the next Invoke.
  this->Values = settings;
}

void vtkLumoraDICOMReceiverDialog::SetDestination(
  const vtkLumoraDICOMSenderGUI::Settings& destination)
{
  this->Destination = destination;
}

// The table's length N is deduced from the array, so a new entry needs no count changed. Four
// fields from row 1 fill rows 1 to 4 and return 5, where the caller goes on.
template <size_t N>
int vtkLumoraDICOMReceiverDialog::AddFields(const Field (&fields)[N], int row)
{
  const char* top = this->GetWidgetName();
  for (const Field& field : fields)
  {
    // The braces make a label with spaces, such as "UID root (empty: UUID-derived)", one Tcl word.
    // Labels stand in the script itself, so they must keep their braces balanced.
    this->Script("label %s.l%s -text {%s} -anchor w", top, field.Name, field.Label);
    // `-textvariable` ties the entry to the variable both ways: Invoke fills the entry by setting
    // it, and Read sees what was typed.
    this->Script("entry %s.e%s -width 32 -textvariable %s", top, field.Name,
      this->Variable(field.Name).c_str());
    this->Script("grid %s.l%s -row %d -column 0 -sticky w -padx 8 -pady 2", top, field.Name, row);
    this->Script("grid %s.e%s -row %d -column 1 -sticky ew -padx 8 -pady 2", top, field.Name, row);
    ++row;
  }
  return row;
}

// Grid rows run on from one block to the next: 0 the checkbox, 1 to 4 the receiver's fields, 5 the
// note, 6 the status, 7 the heading, 8 to 11 the destination, 12 its note, 13 the buttons. A field
// added to either table moves the rest down by itself.
void vtkLumoraDICOMReceiverDialog::CreateWidget()
{
  if (!this->CreateTkWidget("toplevel"))
  {
    return;
  }
  const char* top = this->GetWidgetName();
  const std::string callback = this->GetCallbackCommandName();
  // Hidden until Invoke has filled the fields, so no empty window flashes up.
  this->Script("wm withdraw %s", top);
  this->Script("wm transient %s .", top);
  this->Script("wm title %s {DICOM receiver}", top);
  // Without this Tk would destroy the window on its close box; here that counts as Cancel and ends
  // the wait like the button.
  this->Script("wm protocol %s WM_DELETE_WINDOW {%s Close 0}", top, callback.c_str());
  // A Tk checkbutton stores 1 or 0 unless told otherwise, which is what Invoke writes and
  // compares.
  this->Script("checkbutton %s.enabled -text {Receive scans} -anchor w -variable %s",
    top, this->Variable("enabled").c_str());
  this->Script("grid %s.enabled -row 0 -column 0 -columnspan 2 -sticky w -padx 8 -pady 4", top);
  int row = this->AddFields(Entries, 1);
  this->Script("label %s.note -anchor w -justify left -text {A scanner sends to this AE title, "
               "port and address; only the calling AE titles listed (parted by commas) are "
               "accepted.\nThe listening address 127.0.0.1 takes this machine only; set the "
               "machine's LAN address for a scanner.}", top);
  this->Script("grid %s.note -row %d -column 0 -columnspan 2 -sticky w -padx 8 -pady 4", top, row);
  this->Script("label %s.status -anchor w", top);
  this->Script("grid %s.status -row %d -column 0 -columnspan 2 -sticky w -padx 8", top, row + 1);
  row += 2;
  this->Script("label %s.send -text {Send to PACS} -anchor w -font TkHeadingFont", top);
  this->Script(
    "grid %s.send -row %d -column 0 -columnspan 2 -sticky w -padx 8 -pady 6", top, row++);
  row = this->AddFields(DestinationEntries, row);
  this->Script("label %s.sendNote -anchor w -justify left -text {The procedure's pictures and "
               "summary go to this DICOM node, which must accept this host's AE title above; "
               "what it does not take stays in File > Outbox.}", top);
  this->Script("grid %s.sendNote -row %d -column 0 -columnspan 2 -sticky w -padx 8 -pady 4", top,
    row);
  this->Script("frame %s.buttons", top);
  this->Script("button %s.buttons.ok -text OK -width 8 -command {%s Close 1}", top,
    callback.c_str());
  this->Script("button %s.buttons.cancel -text Cancel -width 8 -command {%s Close 0}", top,
    callback.c_str());
  this->Script("pack %s.buttons.cancel %s.buttons.ok -side right -padx 4 -pady 6", top, top);
  this->Script("grid %s.buttons -row %d -column 0 -columnspan 2 -sticky e", top, row + 1);
}

int vtkLumoraDICOMReceiverDialog::Invoke()
{
  this->Create();
  if (!this->IsCreated())
  {
    vtkErrorMacro("Invoke: the dialog cannot be created");
    return 0;
  }
  const char* top = this->GetWidgetName();
  // All variables are written at every showing, so text typed before an earlier Cancel does not
  // come back.
  this->EvalWords({ "set", this->Variable("enabled"), this->Values.Enabled ? "1" : "0" });
  this->EvalWords({ "set", this->Variable("title"), this->Values.AETitle });
  this->EvalWords({ "set", this->Variable("port"), std::to_string(this->Values.Port) });
  this->EvalWords({ "set", this->Variable("address"), this->Values.Address });
  this->EvalWords({ "set", this->Variable("calling"), this->Values.CallingAETitles });
  this->EvalWords({ "set", this->Variable("destTitle"), this->Destination.AETitle });
  this->EvalWords({ "set", this->Variable("destHost"), this->Destination.Host });
  this->EvalWords({ "set", this->Variable("destPort"), std::to_string(this->Destination.Port) });
  this->EvalWords({ "set", this->Variable("uidRoot"), this->Destination.UIDRoot });
  this->EvalWords({ std::string(top) + ".status", "configure", "-text", this->StatusText });
  // Emptied before the wait, because `tkwait variable` returns at the next write, whatever the
  // value.
  this->EvalWords({ "set", this->Variable("closed"), "" });
  // Events handled during the wait may drop the last outside reference to this dialog; this one
  // keeps the members valid until the return.
  vtkSmartPointer<vtkLumoraDICOMReceiverDialog> hold = this;
  // Tk refuses a grab on a window that is not viewable, so showing it and running the pending idle
  // work come before `grab set`.
  this->Script("wm deiconify %s", top);
  this->Script("raise %s", top);
  this->Script("update idletasks");
  this->Script("grab set %s", top);
  // Tk goes on handling events here, `after` timers among them, so other code of the program runs
  // before this line returns.
  this->EvalWords({ "tkwait", "variable", this->Variable("closed") });
  this->Script("grab release %s", top);
  this->Script("wm withdraw %s", top);
  int ok = this->Read("closed") == "1" ? 1 : 0;
  if (ok)
  {
    this->Values.Enabled = this->Read("enabled") == "1";
    this->Values.AETitle = this->Read("title");
    vtkLumoraDICOMReceiverGUI::ReadPort(this->Read("port"), this->Values.Port);
    this->Values.Address = this->Read("address");
    this->Values.CallingAETitles = this->Read("calling");
    this->Destination.AETitle = this->Read("destTitle");
    this->Destination.Host = this->Read("destHost");
    vtkLumoraDICOMReceiverGUI::ReadPort(this->Read("destPort"), this->Destination.Port);
    this->Destination.UIDRoot = this->Read("uidRoot");
  }
  // Raised after the members are stored, so an observer can already call the getters. The pointer
  // is to a local and is good only during the event.
  this->InvokeEvent(DialogClosedEvent, ok ? &ok : nullptr);
  return ok;
}

// The buttons send "<command> Close 1", so objv[2] is the answer; objv[1] is not looked at.
// Writing the answer to `closed` lets Invoke go on. Fewer than three words return 1, Tcl's error
// code.
int vtkLumoraDICOMReceiverDialog::HandleCallback(int objc, Tcl_Obj* const objv[])
{
  if (objc < 3)
  {
    return 1;
  }
  this->EvalWords({ "set", this->Variable("closed"), Tcl_GetString(objv[2]) });
  return 0;
}

// Prints the members, not the Tcl variables: text being typed in an open window does not show here
// until OK.
void vtkLumoraDICOMReceiverDialog::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Enabled: " << this->Values.Enabled << "\n";
  os << indent << "AETitle: " << this->Values.AETitle << "\n";
  os << indent << "Port: " << this->Values.Port << "\n";
  os << indent << "Address: " << this->Values.Address << "\n";
  os << indent << "CallingAETitles: " << this->Values.CallingAETitles << "\n";
  os << indent << "Destination: " << this->Destination.AETitle << " at " << this->Destination.Host
     << ":" << this->Destination.Port << "\n";
}
