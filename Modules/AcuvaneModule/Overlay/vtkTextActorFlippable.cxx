#include "vtkTextActorFlippable.h"

#include <vtkObjectFactory.h>
#include <vtkPoints.h>

vtkObjectFactoryNewMacro(vtkTextActorFlippable);

void vtkTextActorFlippable::FlipAroundX(bool flip)
{
  this->FlippedAroundX = flip;
  this->Modified();
}

void vtkTextActorFlippable::FlipAroundY(bool flip)
{
  this->FlippedAroundY = flip;
  this->Modified();
}

void vtkTextActorFlippable::ComputeRectangle(vtkViewport* viewport)
{
  this->Superclass::ComputeRectangle(viewport);
  vtkPoints* points = this->RectanglePoints;
  if (!points || points->GetNumberOfPoints() != 4)
  {
    return;
  }
  // The points run bottom-left, top-left, top-right, bottom-right of the text image and keep
  // their texture coordinates; swapping positions mirrors the image inside the same rectangle.
  auto swap = [points](vtkIdType a, vtkIdType b)
  {
    double pa[3], pb[3];
    points->GetPoint(a, pa);
    points->GetPoint(b, pb);
    points->SetPoint(a, pb);
    points->SetPoint(b, pa);
  };
  if (this->FlippedAroundX)
  {
    swap(0, 1);
    swap(2, 3);
  }
  if (this->FlippedAroundY)
  {
    swap(0, 3);
    swap(1, 2);
  }
  points->Modified();
}

void vtkTextActorFlippable::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Flip around X axis: " << (this->FlippedAroundX ? 1 : 0) << "\n";
  os << indent << "Flip around Y axis: " << (this->FlippedAroundY ? 1 : 0) << "\n";
}
