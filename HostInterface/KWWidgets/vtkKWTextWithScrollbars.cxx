/*
 * Joins a text and a vertical scroll bar in one frame; the text exists from construction, so it
 * can be filled before the frame is created.
 */
#include "vtkKWTextWithScrollbars.h"

#include "vtkKWText.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkKWTextWithScrollbars);

vtkKWTextWithScrollbars::vtkKWTextWithScrollbars()
  : Widget(vtkSmartPointer<vtkKWText>::New())
{
}

vtkKWTextWithScrollbars::~vtkKWTextWithScrollbars() = default;

vtkKWText* vtkKWTextWithScrollbars::GetWidget()
{
  return this->Widget;
}

void vtkKWTextWithScrollbars::CreateWidget()
{
  if (!this->CreateTkWidget("frame"))
  {
    return;
  }
  this->Widget->SetParent(this);
  this->Widget->Create();
  if (!this->Widget->IsCreated())
  {
    return;
  }
  std::string bar = this->MakeChildName();
  const char* text = this->Widget->GetWidgetName();
  // The two are linked both ways: the bar moves the text through yview, and the text reports its
  // visible part through set.
  this->Script("scrollbar %s -orient vertical -command {%s yview}", bar.c_str(), text);
  this->Script("%s configure -yscrollcommand {%s set}", text, bar.c_str());
  this->Script("pack %s -side right -fill y", bar.c_str());
  this->Script("pack %s -side left -fill both -expand 1", text);
}

void vtkKWTextWithScrollbars::UpdateEnableState()
{
  // The text combines this with its own ReadOnly, so enabling the frame does not make a read-only
  // text editable.
  this->Widget->SetEnabled(this->Enabled);
}

void vtkKWTextWithScrollbars::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Widget: " << this->Widget.GetPointer() << "\n";
}
