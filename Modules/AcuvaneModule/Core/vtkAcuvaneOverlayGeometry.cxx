/*
 * Builds the pixel-to-millimetre mapping by adding four operations to a caller's transform, with
 * the pixel size taken from the first source that has one. The mapping asks GetPixelSize for that
 * size, so callers of either method work with the same millimetres. Neither keeps state, and the
 * transform is added to, not reset, so whatever it held before still takes part.
 */
#include "vtkAcuvaneOverlayGeometry.h"

#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkTransform.h>

#include <vector>

void vtkAcuvaneOverlayGeometry::GetPixelSize(vtkSCNXAcuvaneModuleNode* node,
  const int screenDimensions[2], const double measuredSizeMM[2], double pixelSize[2])
{
  if (node && node->HasMonitorSize())
  {
    for (int a = 0; a < 2; ++a)
    {
      pixelSize[a] = node->GetMonitorPhysicalSizeMM()[a] / node->GetMonitorPixelResolution()[a];
    }
    return;
  }
  double size[2] = { measuredSizeMM[0], measuredSizeMM[1] };
  if (node)
  {
    const std::vector<OverlayHardware> hardware = node->GetHardwareList();
    const int index = node->GetHardwareIndex();
    // A row outside the table keeps the monitor's own measured size.
    if (index >= 0 && index < static_cast<int>(hardware.size()))
    {
      size[0] = hardware[index].SizeX;
      size[1] = hardware[index].SizeY;
    }
  }
  // The sizes are doubles, so the division keeps fractions: 480 mm over 1920 pixels gives 0.25 mm.
  // Both screen dimensions must be non-zero.
  pixelSize[0] = size[0] / screenDimensions[0];
  pixelSize[1] = size[1] / screenDimensions[1];
}

void vtkAcuvaneOverlayGeometry::ComposeOverlayToSlicePlane(vtkSCNXAcuvaneModuleNode* node,
  const int screenDimensions[2], const double measuredSizeMM[2], vtkTransform* transform)
{
  const double w = screenDimensions[0];
  const double h = screenDimensions[1];
  double pixelSize[2];
  GetPixelSize(node, screenDimensions, measuredSizeMM, pixelSize);
  double translation[2] = { 0, 0 };
  double rotation = 0.0;
  double fx = 1.0, fy = 1.0;
  if (node)
  {
    fx = node->GetSecondMonitorHorizontalFlip() ? -1.0 : 1.0;
    fy = node->GetSecondMonitorVerticalFlip() ? -1.0 : 1.0;
    node->GetSecondMonitorTranslation(translation);
    rotation = node->GetSecondMonitorRotation();
  }
  transform->Translate(translation[0], translation[1], 0.0);
  transform->RotateWXYZ(rotation, 0.0, 0.0, 1.0);
  // Points reach this scale already centred, so a negative factor mirrors the image about the
  // screen centre instead of throwing it off the screen.
  transform->Scale(fx * pixelSize[0], fy * pixelSize[1], 1.0);
  transform->Translate(-0.5 * w, -0.5 * h, 0.0);
}
