/*
 * Keeps the menu's items in three parallel lists (label, kind, submenu) and mirrors them in a Tk
 * menu. Items added before creation are only stored, and CreateWidget replays them in order; later
 * ones go to Tk at once. Radio items share one Tcl variable holding the index of the selected
 * item, which takes over from SelectionBeforeCreate on creation. Choosing an item runs the
 * callback command with its index, and HandleCallback raises the event.
 */
#include "vtkKWMenu.h"

#include <vtkObjectFactory.h>

#include <tcl.h>

#include <cstdlib>

vtkObjectFactoryNewMacro(vtkKWMenu);

vtkKWMenu::~vtkKWMenu()
{
  if (!this->VariableName.empty() && this->IsCreated())
  {
    this->EvalWords({ "unset", "-nocomplain", this->VariableName }, nullptr, true);
  }
}

void vtkKWMenu::CreateWidget()
{
  this->VariableName = std::string(this->GetCallbackCommandName()) + "selected";
  // Set before the radio items are added, so that the one chosen earlier shows as selected.
  this->EvalWords({ "set", this->VariableName, std::to_string(this->SelectionBeforeCreate) });
  // A tear-off line would take Tk index 0 and shift the entries against the lists.
  if (!this->CreateTkWidget("menu", { "-tearoff", "0" }))
  {
    return;
  }
  for (int index = 0; index < this->GetNumberOfItems(); ++index)
  {
    this->AddTkEntry(index);
  }
}

int vtkKWMenu::HandleCallback(int objc, Tcl_Obj* const objv[])
{
  int index = -1;
  // The null interpreter keeps Tcl from recording an error message; the return value alone reports
  // bad input.
  if (objc < 3 || Tcl_GetIntFromObj(nullptr, objv[2], &index) != TCL_OK)
  {
    return 1;
  }
  // The call data points to a local variable and is valid only while the event runs.
  this->InvokeEvent(MenuItemInvokedEvent, &index);
  return 0;
}

bool vtkKWMenu::AddTkEntry(int index)
{
  // The index is fixed in the command and in the radio value, for example "Selected 2" for the
  // third item. This holds because items are added at the end and otherwise removed all together.
  const std::string command = std::string(this->GetCallbackCommandName()) + " Selected " +
    std::to_string(index);
  const std::string& label = this->Labels[index];
  switch (this->Kinds[index])
  {
    case RadioItem:
      return this->EvalWords({ this->GetWidgetName(), "add", "radiobutton", "-label", label,
               "-variable", this->VariableName, "-value", std::to_string(index), "-command",
               command }) == TCL_OK;
    case CommandItem:
      return this->EvalWords({ this->GetWidgetName(), "add", "command", "-label", label,
               "-command", command }) == TCL_OK;
    case CascadeItem:
    {
      vtkKWMenu* submenu = this->Cascades[index];
      // The cascade entry needs the submenu's Tk name, so the submenu is created first.
      submenu->Create();
      return submenu->IsCreated() &&
        this->EvalWords({ this->GetWidgetName(), "add", "cascade", "-label", label, "-menu",
          submenu->GetWidgetName() }) == TCL_OK;
    }
    case SeparatorItem:
      return this->EvalWords({ this->GetWidgetName(), "add", "separator" }) == TCL_OK;
  }
  return false;
}

int vtkKWMenu::AddItem(ItemKind kind, const char* label, vtkKWMenu* submenu)
{
  int index = this->GetNumberOfItems();
  this->Labels.emplace_back(label ? label : "");
  this->Kinds.push_back(kind);
  this->Cascades.emplace_back(submenu);
  // If Tk refuses the entry, all three lists drop it again, so that they stay equally long and in
  // step with the Tk indices.
  if (this->IsCreated() && !this->AddTkEntry(index))
  {
    this->Labels.pop_back();
    this->Kinds.pop_back();
    this->Cascades.pop_back();
    return -1;
  }
  this->Modified();
  return index;
}

int vtkKWMenu::AddRadioButton(const char* label)
{
  return this->AddItem(RadioItem, label, nullptr);
}

int vtkKWMenu::AddCommand(const char* label)
{
  return this->AddItem(CommandItem, label, nullptr);
}

int vtkKWMenu::AddCascade(const char* label, vtkKWMenu* submenu)
{
  // Tk requires a cascade's menu to be a child of the menu that shows it.
  if (!submenu || submenu->GetParent() != this)
  {
    vtkErrorMacro("AddCascade: the submenu must be a menu whose parent is this menu");
    return -1;
  }
  return this->AddItem(CascadeItem, label, submenu);
}

int vtkKWMenu::AddSeparator()
{
  // A separator takes an index too: in A, separator, B, the index of B is 2.
  return this->AddItem(SeparatorItem, "", nullptr);
}

vtkKWMenu* vtkKWMenu::GetItemCascade(int index)
{
  return index >= 0 && index < this->GetNumberOfItems() ? this->Cascades[index].GetPointer()
                                                        : nullptr;
}

void vtkKWMenu::DeleteAllItems()
{
  if (this->IsCreated())
  {
    this->EvalWords({ this->GetWidgetName(), "delete", "0", "end" });
    // No radio value equals -1. With the old value left, a new item at the same index would show
    // as selected.
    this->EvalWords({ "set", this->VariableName, "-1" });
  }
  this->Labels.clear();
  this->Kinds.clear();
  this->Cascades.clear();
  this->SelectionBeforeCreate = -1;
  this->Modified();
}

const char* vtkKWMenu::GetItemLabel(int index)
{
  if (index < 0 || index >= this->GetNumberOfItems())
  {
    return nullptr;
  }
  return this->Labels[index].c_str();
}

int vtkKWMenu::GetIndexOfItem(const char* label)
{
  // A null label skips the loop and gives -1; among equal labels the first one wins.
  for (int i = 0; label && i < this->GetNumberOfItems(); ++i)
  {
    if (this->Labels[i] == label)
    {
      return i;
    }
  }
  return -1;
}

void vtkKWMenu::SelectItem(int index)
{
  if (index < 0 || index >= this->GetNumberOfItems())
  {
    index = -1;
  }
  if (this->IsCreated())
  {
    // Writing the variable moves the radio mark without running the item's command, so no event is
    // raised.
    this->EvalWords({ "set", this->VariableName, std::to_string(index) });
  }
  else
  {
    this->SelectionBeforeCreate = index;
  }
}

int vtkKWMenu::InvokeItem(int index)
{
  if (!this->IsCreated() || index < 0 || index >= this->GetNumberOfItems() ||
    this->Kinds[index] == CascadeItem || this->Kinds[index] == SeparatorItem)
  {
    return 0;
  }
  // Tk acts as if the user had chosen the item: a radio item updates the variable, and the command
  // leads to HandleCallback and the event.
  return this->EvalWords({ this->GetWidgetName(), "invoke", std::to_string(index) }) == TCL_OK;
}

int vtkKWMenu::GetIndexOfSelectedItem()
{
  if (!this->IsCreated())
  {
    return this->SelectionBeforeCreate;
  }
  std::string value;
  if (this->EvalWords({ "set", this->VariableName }, &value) != TCL_OK)
  {
    return -1;
  }
  int index = atoi(value.c_str());
  // The value comes from Tcl as text, so it is checked against the current items before callers
  // use it as an index.
  return index >= 0 && index < this->GetNumberOfItems() ? index : -1;
}

void vtkKWMenu::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "NumberOfItems: " << this->GetNumberOfItems() << "\n";
}
