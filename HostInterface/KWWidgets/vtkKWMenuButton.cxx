/*
 * Keeps the text of a Tk menubutton in step with the menu it owns. A pick reaches MenuItemPicked
 * through the menu's event, and the picked label becomes the stored value and the shown text;
 * SetValue goes the other way and moves the menu's selection to fit the text. Value and Width live
 * in the object, so both can be set before creation and are read when the Tk widget is made.
 */
#include "vtkKWMenuButton.h"

#include "vtkKWMenu.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkKWMenuButton);

vtkKWMenuButton::vtkKWMenuButton()
  : Menu(vtkSmartPointer<vtkKWMenu>::New())
{
  // Added before anyone else can observe the menu, so the text is current for them.
  this->Menu->AddObserver(vtkKWMenu::MenuItemInvokedEvent, this, &vtkKWMenuButton::MenuItemPicked);
}

vtkKWMenuButton::~vtkKWMenuButton()
{
  this->Menu->RemoveObservers(vtkKWMenu::MenuItemInvokedEvent);
}

vtkKWMenu* vtkKWMenuButton::GetMenu()
{
  return this->Menu;
}

void vtkKWMenuButton::CreateWidget()
{
  if (!this->CreateTkWidget("menubutton", { "-text", this->Value, "-relief", "raised",
        "-indicatoron", "1", "-anchor", "w", "-width", std::to_string(this->Width) }))
  {
    return;
  }
  // Tk posts a menubutton's menu only when the menu is its child.
  this->Menu->SetParent(this);
  this->Menu->Create();
  this->SetConfigurationOption("-menu", this->Menu->GetWidgetName());
}

void vtkKWMenuButton::MenuItemPicked(vtkObject*, unsigned long, void* callData)
{
  // No call data, or an index the menu does not know, gives a null label and leaves the value as
  // it was.
  const char* label = callData ? this->Menu->GetItemLabel(*static_cast<int*>(callData)) : nullptr;
  if (label)
  {
    this->Value = label;
    this->ShowValue();
  }
}

void vtkKWMenuButton::ShowValue()
{
  if (this->IsCreated())
  {
    this->SetConfigurationOption("-text", this->Value.c_str());
  }
}

void vtkKWMenuButton::SetValue(const char* value)
{
  this->Value = value ? value : "";
  // SelectItem raises no event, so a value set from code does not come back through
  // MenuItemPicked.
  this->Menu->SelectItem(this->Menu->GetIndexOfItem(this->Value.c_str()));
  this->ShowValue();
  this->Modified();
}

void vtkKWMenuButton::SetWidth(int width)
{
  this->Width = width < 0 ? 0 : width;
  if (this->IsCreated())
  {
    this->SetConfigurationOption("-width", std::to_string(this->Width).c_str());
  }
  this->Modified();
}

void vtkKWMenuButton::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Value: " << this->Value << "\n";
  os << indent << "Width: " << this->Width << "\n";
}
