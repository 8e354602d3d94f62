/*
 * Builds a frame whose header button shows or hides a content frame. Label and collapsed state are
 * plain fields, and ShowState brings the widgets in line with them, so each change sets its field
 * first and calls ShowState after. A press on the header arrives through a VTK observer and goes
 * through the same two public methods a program would call.
 */
#include "vtkLumoraModuleCollapsibleFrame.h"

#include "vtkKWFrame.h"
#include "vtkKWPushButton.h"

#include <vtkCallbackCommand.h>
#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkLumoraModuleCollapsibleFrame);

vtkLumoraModuleCollapsibleFrame::vtkLumoraModuleCollapsibleFrame()
  : LabelButton(vtkSmartPointer<vtkKWPushButton>::New())
  , Frame(vtkSmartPointer<vtkKWFrame>::New())
  , HeaderCommand(vtkSmartPointer<vtkCallbackCommand>::New())
{
  this->HeaderCommand->SetClientData(this);
  this->HeaderCommand->SetCallback(&vtkLumoraModuleCollapsibleFrame::HeaderPressed);
  this->LabelButton->AddObserver(vtkKWPushButton::InvokedEvent, this->HeaderCommand);
}

vtkLumoraModuleCollapsibleFrame::~vtkLumoraModuleCollapsibleFrame()
{
  // The command holds a plain pointer to this object, and the button may live on if something else
  // references it.
  this->LabelButton->RemoveObserver(this->HeaderCommand);
}

void vtkLumoraModuleCollapsibleFrame::CreateWidget()
{
  // The button and the content frame are created inside this widget, so nothing more is built if
  // it cannot be made.
  if (!this->CreateTkWidget("frame", { "-borderwidth", "1", "-relief", "groove" }))
  {
    return;
  }
  this->LabelButton->SetParent(this);
  this->LabelButton->Create();
  this->LabelButton->SetConfigurationOption("-anchor", "w");
  this->LabelButton->SetConfigurationOption("-relief", "flat");
  this->Frame->SetParent(this);
  this->Frame->Create();
  // The header is packed before ShowState packs the content; with both on side top, this order
  // keeps the header above.
  this->Script("pack %s -side top -fill x", this->LabelButton->GetWidgetName());
  this->ShowState();
}

void vtkLumoraModuleCollapsibleFrame::SetLabelText(const char* text)
{
  // Null counts as an empty label, and an unchanged text returns early without a Modified event.
  const std::string value = text ? text : "";
  if (value == this->LabelText)
  {
    return;
  }
  this->LabelText = value;
  this->ShowState();
  this->Modified();
}

void vtkLumoraModuleCollapsibleFrame::CollapseFrame()
{
  if (!this->Collapsed)
  {
    this->Collapsed = true;
    this->ShowState();
    this->Modified();
  }
}

void vtkLumoraModuleCollapsibleFrame::ExpandFrame()
{
  if (this->Collapsed)
  {
    this->Collapsed = false;
    this->ShowState();
    this->Modified();
  }
}

void vtkLumoraModuleCollapsibleFrame::HeaderPressed(vtkObject*, unsigned long, void* clientData,
  void*)
{
  auto* self = static_cast<vtkLumoraModuleCollapsibleFrame*>(clientData);
  if (self->Collapsed)
  {
    self->ExpandFrame();
  }
  else
  {
    self->CollapseFrame();
  }
}

// With the label "Display" the header reads "- Display" while open and "+ Display" once collapsed.
void vtkLumoraModuleCollapsibleFrame::ShowState()
{
  // The marker tells the operator which way a press will go.
  this->LabelButton->SetText(((this->Collapsed ? "+ " : "- ") + this->LabelText).c_str());
  // The state may be set before the widgets exist; CreateWidget calls this method again at its
  // end, which then applies it.
  if (!this->Frame->IsCreated())
  {
    return;
  }
  if (this->Collapsed)
  {
    // Unpacking only takes the frame out of the layout; the same widget is packed again on
    // expanding.
    this->Frame->Unpack();
  }
  else
  {
    this->Script("pack %s -side top -fill both -expand y -padx 2 -pady 2",
      this->Frame->GetWidgetName());
  }
}

void vtkLumoraModuleCollapsibleFrame::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "LabelText: " << this->LabelText << "\n";
  os << indent << "Collapsed: " << this->Collapsed << "\n";
}
