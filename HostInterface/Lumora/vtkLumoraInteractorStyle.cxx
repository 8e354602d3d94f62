#include "vtkLumoraInteractorStyle.h"

#include "vtkLumoraSliceLogic.h"

#include <vtkMatrix4x4.h> // the slice logic returns one inline
#include <vtkObjectFactory.h>
#include <vtkRenderWindowInteractor.h>

#include <string>

vtkObjectFactoryNewMacro(vtkLumoraInteractorStyle);

vtkLumoraInteractorStyle::vtkLumoraInteractorStyle()
{
  // Our On... handlers raise the events themselves, with call data, and keep their own work.
  this->HandleObserversOff();
}

vtkLumoraInteractorStyle::~vtkLumoraInteractorStyle() = default;

void vtkLumoraInteractorStyle::SetSliceLogic(vtkLumoraSliceLogic* logic)
{
  if (this->SliceLogic != logic)
  {
    this->SliceLogic = logic;
    this->Modified();
  }
}

vtkLumoraSliceLogic* vtkLumoraInteractorStyle::GetSliceLogic()
{
  return this->SliceLogic;
}

double vtkLumoraInteractorStyle::GetSliceStep()
{
  return this->SliceLogic ? this->SliceLogic->GetSliceSpacing() : 1.0;
}

void vtkLumoraInteractorStyle::MoveSlice(int steps)
{
  if (!this->SliceLogic || steps == 0)
  {
    return;
  }
  this->SliceLogic->SetSliceOffset(this->SliceLogic->GetSliceOffset() +
    steps * this->GetSliceStep());
}

void vtkLumoraInteractorStyle::OnLeftButtonDown()
{
  if (!this->Interactor)
  {
    return;
  }
  int position[2];
  this->Interactor->GetEventPosition(position);
  this->InvokeEvent(vtkCommand::LeftButtonPressEvent, position);
}

void vtkLumoraInteractorStyle::OnMouseMove()
{
  if (!this->Interactor)
  {
    return;
  }
  int position[2];
  this->Interactor->GetEventPosition(position);
  this->InvokeEvent(vtkCommand::MouseMoveEvent, position);
}

void vtkLumoraInteractorStyle::OnKeyPress()
{
  if (!this->Interactor)
  {
    return;
  }
  const char* key = this->Interactor->GetKeySym();
  const std::string symbol = key ? key : "";
  this->InvokeEvent(vtkCommand::KeyPressEvent, const_cast<char*>(symbol.c_str()));
  if (symbol == "Up")
  {
    this->MoveSlice(1);
  }
  else if (symbol == "Down")
  {
    this->MoveSlice(-1);
  }
}

void vtkLumoraInteractorStyle::OnMouseWheelForward()
{
  this->MoveSlice(1);
}

void vtkLumoraInteractorStyle::OnMouseWheelBackward()
{
  this->MoveSlice(-1);
}

void vtkLumoraInteractorStyle::OnChar() {}

void vtkLumoraInteractorStyle::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "SliceLogic: " << this->SliceLogic.GetPointer() << "\n";
}
