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
  this->EvalWords({ "set", this->VariableName, std::to_string(this->SelectionBeforeCreate) });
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
  if (objc < 3 || Tcl_GetIntFromObj(nullptr, objv[2], &index) != TCL_OK)
  {
    return 1;
  }
  this->InvokeEvent(MenuItemInvokedEvent, &index);
  return 0;
}

bool vtkKWMenu::AddTkEntry(int index)
{
  std::string command = std::string(this->GetCallbackCommandName()) + " Selected " +
    std::to_string(index);
  return this->EvalWords({ this->GetWidgetName(), "add", "radiobutton", "-label",
           this->Labels[index], "-variable", this->VariableName, "-value",
           std::to_string(index), "-command", command }) == TCL_OK;
}

int vtkKWMenu::AddRadioButton(const char* label)
{
  int index = this->GetNumberOfItems();
  this->Labels.emplace_back(label ? label : "");
  if (this->IsCreated() && !this->AddTkEntry(index))
  {
    this->Labels.pop_back();
    return -1;
  }
  this->Modified();
  return index;
}

void vtkKWMenu::DeleteAllItems()
{
  if (this->IsCreated())
  {
    this->EvalWords({ this->GetWidgetName(), "delete", "0", "end" });
    this->EvalWords({ "set", this->VariableName, "-1" });
  }
  this->Labels.clear();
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
    this->EvalWords({ "set", this->VariableName, std::to_string(index) });
  }
  else
  {
    this->SelectionBeforeCreate = index;
  }
}

int vtkKWMenu::InvokeItem(int index)
{
  if (!this->IsCreated() || index < 0 || index >= this->GetNumberOfItems())
  {
    return 0;
  }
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
  return index >= 0 && index < this->GetNumberOfItems() ? index : -1;
}

void vtkKWMenu::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "NumberOfItems: " << this->GetNumberOfItems() << "\n";
}
