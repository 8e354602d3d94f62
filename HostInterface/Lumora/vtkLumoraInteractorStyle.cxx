#include "vtkLumoraInteractorStyle.h"

#include "vtkLumoraSliceLogic.h"
#include "vtkSCNXSliceNode.h"
#include "vtkSCNXVolumeNode.h"

#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindowInteractor.h>

#include <cmath>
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
  vtkSCNXVolumeNode* volume = this->SliceLogic ? this->SliceLogic->GetBackgroundVolumeNode()
                                               : nullptr;
  if (!volume || !volume->GetImageData())
  {
    return 1.0;
  }
  // Each voxel axis, scaled by its spacing, projected on the slice normal: the axis that lies
  // most along the normal gives the distance between neighbouring slices.
  vtkMatrix4x4* sliceToRAS = this->SliceLogic->GetSliceNode()->GetSliceToRAS();
  double normal[3] = { sliceToRAS->GetElement(0, 2), sliceToRAS->GetElement(1, 2),
    sliceToRAS->GetElement(2, 2) };
  const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] +
    normal[2] * normal[2]);
  if (!(length > 0.0))
  {
    return 1.0;
  }
  vtkNew<vtkMatrix4x4> ijkToRAS;
  volume->GetIJKToRASMatrix(ijkToRAS);
  double best = 0.0;
  double step = 1.0;
  for (int axis = 0; axis < 3; ++axis)
  {
    double along = 0.0;
    double size = 0.0;
    for (int r = 0; r < 3; ++r)
    {
      const double c = ijkToRAS->GetElement(r, axis);
      along += c * normal[r] / length;
      size += c * c;
    }
    size = std::sqrt(size);
    const double alignment = size > 0.0 ? std::fabs(along) / size : 0.0;
    if (alignment > best)
    {
      best = alignment;
      step = std::fabs(along);
    }
  }
  return step > 0.0 ? step : 1.0;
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
