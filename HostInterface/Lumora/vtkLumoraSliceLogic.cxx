/*
 * Cuts one plane out of a volume and turns it into a grey picture of the view's size. The slice
 * node and the volume hold the input, so changing the offset or the fit only writes to the slice
 * node; the node's event comes back through ProcessSCNXEvents, and UpdatePipeline copies the new
 * state into the filters. The filters run later, when a consumer of the output port or
 * GetImageData asks for the picture. Zoom and pan are kept here, not in the node, and ApplyFit
 * works out the view from them and the volume's box.
 */
#include "vtkLumoraSliceLogic.h"

#include "vtkObserverManager.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXSliceNode.h"
#include "vtkSCNXVolumeNode.h"

#include <vtkAlgorithmOutput.h>
#include <vtkImageData.h>
#include <vtkImageMapToWindowLevelColors.h>
#include <vtkImageReslice.h>
#include <vtkIntArray.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>

#include <algorithm>
#include <cmath>
#include <limits>

vtkObjectFactoryNewMacro(vtkLumoraSliceLogic);

namespace
{
const double DefaultWindow = 256.0;
const double DefaultLevel = 128.0;
}

vtkLumoraSliceLogic::vtkLumoraSliceLogic()
{
  // A single voxel of value 0 stands in for the volume, so the reslice has an input at all times.
  this->Blank = vtkSmartPointer<vtkImageData>::New();
  this->Blank->SetDimensions(1, 1, 1);
  this->Blank->AllocateScalars(VTK_FLOAT, 1);
  this->Blank->SetScalarComponentFromDouble(0, 0, 0, 0, 0.0);

  this->XYToIJK = vtkSmartPointer<vtkMatrix4x4>::New();
  this->Reslice = vtkSmartPointer<vtkImageReslice>::New();
  this->Reslice->SetEnableSMP(true);
  // The reslice keeps this matrix object itself, so UpdatePipeline changes the axes by writing
  // into it. Putting a new matrix in XYToIJK would leave the reslice on the old one.
  this->Reslice->SetResliceAxes(this->XYToIJK);
  this->Reslice->SetOutputSpacing(1.0, 1.0, 1.0);
  this->Reslice->SetOutputOrigin(0.0, 0.0, 0.0);
  // Floating point keeps the background exact whatever the volume's scalar type; only one
  // plane is stored this way.
  this->Reslice->SetOutputScalarType(VTK_FLOAT);
  this->Reslice->SetInputData(this->Blank);

  this->WindowLevel = vtkSmartPointer<vtkImageMapToWindowLevelColors>::New();
  this->WindowLevel->SetOutputFormatToLuminance();
  this->WindowLevel->SetInputConnection(this->Reslice->GetOutputPort());

  vtkNew<vtkSCNXSliceNode> sliceNode;
  // Comes last because the setter runs UpdatePipeline, which uses the blank image, the matrix and
  // both filters made above. From here on SliceNode is set, and the other methods use it without a
  // null test.
  this->SetAndObserveSliceNode(sliceNode);
}

vtkLumoraSliceLogic::~vtkLumoraSliceLogic()
{
  this->GetSCNXObserverManager()->SetObject(&this->BackgroundVolumeNode, nullptr);
  this->GetSCNXObserverManager()->SetObject(&this->SliceNode, nullptr);
}

void vtkLumoraSliceLogic::SetName(const char* name)
{
  const std::string value = name ? name : "";
  if (value == this->Name)
  {
    return;
  }
  this->Name = value;
  this->SliceNode->SetLayoutName(this->Name.c_str());
  this->Modified();
}

void vtkLumoraSliceLogic::SetAndObserveSliceNode(vtkSCNXSliceNode* sliceNode)
{
  // Refusing null keeps the rule that there is a slice node for the whole life of the logic.
  if (!sliceNode || sliceNode == this->SliceNode)
  {
    return;
  }
  this->GetSCNXObserverManager()->SetAndObserveObject(&this->SliceNode, sliceNode);
  // A logic without a name leaves the layout name that the new node brought along.
  if (!this->Name.empty())
  {
    this->SliceNode->SetLayoutName(this->Name.c_str());
  }
  this->UpdatePipeline();
  this->Modified();
}

void vtkLumoraSliceLogic::SetAndObserveBackgroundVolumeNode(vtkSCNXVolumeNode* volume)
{
  if (volume == this->BackgroundVolumeNode)
  {
    return;
  }
  // Changes of the voxels and of the display node arrive as events of their own, so ModifiedEvent
  // alone would miss a new window or level. A null volume is accepted and leads UpdatePipeline to
  // the blank image.
  vtkNew<vtkIntArray> events;
  events->InsertNextValue(vtkCommand::ModifiedEvent);
  events->InsertNextValue(vtkSCNXVolumeNode::ImageDataModifiedEvent);
  events->InsertNextValue(vtkSCNXVolumeNode::DisplayModifiedEvent);
  this->GetSCNXObserverManager()->SetAndObserveObjectEvents(
    &this->BackgroundVolumeNode, volume, events);
  this->UpdatePipeline();
  this->Modified();
}

double vtkLumoraSliceLogic::GetSliceOffset()
{
  return this->SliceNode->GetSliceOffset();
}

void vtkLumoraSliceLogic::SetSliceOffset(double offset)
{
  // No pipeline update here: the node's own event triggers it, as it does when other code moves
  // the same node.
  this->SliceNode->SetSliceOffset(offset);
}

// Returns the chosen axis's step projected on the normal, not the plain voxel size. With slices 2
// mm apart and a plane tilted 30 degrees from them, the step is 2 * cos 30 = 1.73 mm.
double vtkLumoraSliceLogic::GetSliceSpacing()
{
  vtkSCNXVolumeNode* volume = this->BackgroundVolumeNode;
  if (!volume || !volume->GetImageData())
  {
    return 1.0;
  }
  // Each voxel axis, scaled by its spacing, projected on the slice normal: the axis that lies
  // most along the normal gives the distance between neighbouring slices.
  vtkMatrix4x4* sliceToRAS = this->SliceNode->GetSliceToRAS();
  // The third column of SliceToRAS is the plane's normal. Dividing by its length below keeps the
  // result in millimetres even if the column is not of unit length.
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
    // Dividing by the voxel size compares directions only. With voxels of 0.5 x 0.5 x 5 mm and a
    // normal 70 degrees off the third axis, that axis projects to 1.71 mm but aligns only 0.34;
    // the second axis, aligned 0.94, wins with a step of 0.47 mm.
    const double alignment = size > 0.0 ? std::fabs(along) / size : 0.0;
    if (alignment > best)
    {
      best = alignment;
      step = std::fabs(along);
    }
  }
  return step > 0.0 ? step : 1.0;
}

void vtkLumoraSliceLogic::ProcessSCNXEvents(
  vtkObject* caller, unsigned long event, void* callData)
{
  this->Superclass::ProcessSCNXEvents(caller, event, callData);
  // The null test matters without a volume: a null caller would otherwise equal the null
  // BackgroundVolumeNode.
  if (caller && (caller == this->SliceNode || caller == this->BackgroundVolumeNode))
  {
    this->UpdatePipeline();
    this->Modified();
  }
}

void vtkLumoraSliceLogic::UpdatePipeline()
{
  vtkSCNXSliceNode* slice = this->SliceNode;
  const int* dims = slice->GetDimensions();
  // Extents include both ends, so a view 512 pixels wide gets 0 to 511.
  this->Reslice->SetOutputExtent(0, dims[0] - 1, 0, dims[1] - 1, 0, 0);

  vtkImageData* image = this->BackgroundVolumeNode ? this->BackgroundVolumeNode->GetImageData()
                                                   : nullptr;
  double window = DefaultWindow;
  double level = DefaultLevel;
  int interpolate = 1;
  auto* scalarVolume = vtkSCNXScalarVolumeNode::SafeDownCast(this->BackgroundVolumeNode);
  if (vtkSCNXScalarVolumeDisplayNode* display =
        scalarVolume ? scalarVolume->GetScalarVolumeDisplayNode() : nullptr)
  {
    window = display->GetWindow();
    level = display->GetLevel();
    interpolate = display->GetInterpolate();
  }

  // A view pixel (x, y, 0, 1) goes to RAS through the slice node's XYToRAS, then to voxel
  // indices through the volume's RAS-to-IJK; with origin 0 and spacing 1 on both sides of the
  // reslice, that product is exactly its reslice axes.
  vtkNew<vtkMatrix4x4> rasToIJK;
  if (image)
  {
    this->BackgroundVolumeNode->GetRASToIJKMatrix(rasToIJK);
    this->Reslice->SetInputData(image);
  }
  else
  {
    this->Reslice->SetInputData(this->Blank);
    // The blank voxel must come out black whatever the display node says. A window of 400 at level
    // 40 starts at -160 and would show its 0 as mid grey; window 1 at level 0.5 starts at 0.
    window = 1.0;
    level = 0.5;
  }
  double xyToIJK[16];
  vtkMatrix4x4::Multiply4x4(rasToIJK->GetData(), slice->GetXYToRAS()->GetData(), xyToIJK);
  // Copied into the existing matrix because the reslice and callers of GetXYToIJK hold that
  // object.
  this->XYToIJK->DeepCopy(xyToIJK);

  if (interpolate)
  {
    this->Reslice->SetInterpolationModeToLinear();
  }
  else
  {
    this->Reslice->SetInterpolationModeToNearestNeighbor();
  }
  // The lowest value of the window maps to black, so outside the volume is black.
  this->Reslice->SetBackgroundLevel(level - window / 2.0);
  this->WindowLevel->SetWindow(window);
  this->WindowLevel->SetLevel(level);
}

// The offset is linear in the voxel indices, so its extremes lie at corners of the box and eight
// points are enough, for oblique planes too. Ten slices 2 mm apart starting at 0 give 0 to 18. On
// a return of 0 the range is not written.
int vtkLumoraSliceLogic::GetSliceOffsetRange(double range[2])
{
  vtkImageData* image = this->BackgroundVolumeNode ? this->BackgroundVolumeNode->GetImageData()
                                                   : nullptr;
  vtkMatrix4x4* sliceToRAS = this->SliceNode->GetSliceToRAS();
  double normal[3] = { sliceToRAS->GetElement(0, 2), sliceToRAS->GetElement(1, 2),
    sliceToRAS->GetElement(2, 2) };
  if (!image || vtkMath::Normalize(normal) == 0.0)
  {
    return 0;
  }
  int dims[3];
  image->GetDimensions(dims);
  vtkNew<vtkMatrix4x4> ijkToRAS;
  this->BackgroundVolumeNode->GetIJKToRASMatrix(ijkToRAS);
  range[0] = std::numeric_limits<double>::max();
  range[1] = std::numeric_limits<double>::lowest();
  for (int corner = 0; corner < 8; ++corner)
  {
    // Each bit of the corner number picks the low or high end of one axis: corner 5 (binary 101)
    // is the last i, first j and last k.
    const double ijk[4] = { (corner & 1) ? dims[0] - 1.0 : 0.0, (corner & 2) ? dims[1] - 1.0 : 0.0,
      (corner & 4) ? dims[2] - 1.0 : 0.0, 1.0 };
    double ras[4];
    ijkToRAS->MultiplyPoint(ijk, ras);
    const double offset = vtkMath::Dot(normal, ras);
    range[0] = std::min(range[0], offset);
    range[1] = std::max(range[1], offset);
  }
  return 1;
}

int vtkLumoraSliceLogic::IsSliceOffsetInVolume(double offset)
{
  double range[2];
  if (!this->GetSliceOffsetRange(range))
  {
    return 0;
  }
  // For slices at 0 to 18 mm with spacing 2, offsets from -1 to 19 count as inside, both ends
  // included.
  const double halfSlice = this->GetSliceSpacing() / 2.0;
  return offset >= range[0] - halfSlice && offset <= range[1] + halfSlice ? 1 : 0;
}

int vtkLumoraSliceLogic::GetMiddleSliceOffset(double& offset)
{
  double range[2];
  if (!this->GetSliceOffsetRange(range))
  {
    return 0;
  }
  const double spacing = this->GetSliceSpacing();
  // Rounding absorbs floating point error in the quotient. A range of 0 to 18 with spacing 2 gives
  // 10 slices, so the middle one is number 5 at offset 10; a single slice gives number 0.
  // GetSliceSpacing returns no zero, so the division holds.
  const long slices = std::lround((range[1] - range[0]) / spacing) + 1;
  offset = range[0] + static_cast<double>(slices / 2) * spacing;
  return 1;
}

void vtkLumoraSliceLogic::FitSliceToBackground()
{
  this->Zoom = 1.0;
  this->Pan[0] = this->Pan[1] = 0.0;
  this->ApplyFit();
}

int vtkLumoraSliceLogic::RefitSliceToBackground()
{
  return this->ApplyFit();
}

void vtkLumoraSliceLogic::ZoomBy(double factor)
{
  if (!(factor > 0.0))
  {
    return;
  }
  // The limit applies to the accumulated zoom, so steps beyond it are lost: 40 times 2 stops at
  // 50, and halving then gives 25, not 20.
  this->Zoom = std::clamp(this->Zoom * factor, 1.0 / 20.0, 50.0);
  this->ApplyFit();
}

void vtkLumoraSliceLogic::PanBy(double dx, double dy)
{
  // The pan adds up in millimetres, so a zoom leaves it alone, though the same pan covers twice
  // the pixels at twice the zoom.
  this->Pan[0] += dx;
  this->Pan[1] += dy;
  this->ApplyFit();
}

// Starts from the volume's box every time, not from the current field of view, so repeated calls
// with the same zoom, pan and view size give the same view and no error builds up.
int vtkLumoraSliceLogic::ApplyFit()
{
  vtkImageData* image = this->BackgroundVolumeNode ? this->BackgroundVolumeNode->GetImageData()
                                                   : nullptr;
  if (!image)
  {
    return 0;
  }
  int dims[3];
  image->GetDimensions(dims);
  vtkNew<vtkMatrix4x4> ijkToRAS;
  this->BackgroundVolumeNode->GetIJKToRASMatrix(ijkToRAS);
  vtkMatrix4x4* sliceToRAS = this->SliceNode->GetSliceToRAS();
  vtkNew<vtkMatrix4x4> rasToSlice;
  vtkMatrix4x4::Invert(sliceToRAS, rasToSlice);
  double ijkToSlice[16];
  vtkMatrix4x4::Multiply4x4(rasToSlice->GetData(), ijkToRAS->GetData(), ijkToSlice);

  // The volume's outer faces lie half a voxel beyond the first and last voxel centres.
  double low[2] = { std::numeric_limits<double>::max(), std::numeric_limits<double>::max() };
  double high[2] = { std::numeric_limits<double>::lowest(),
    std::numeric_limits<double>::lowest() };
  for (int corner = 0; corner < 8; ++corner)
  {
    const double ijk[4] = { (corner & 1) ? dims[0] - 0.5 : -0.5,
      (corner & 2) ? dims[1] - 0.5 : -0.5, (corner & 4) ? dims[2] - 0.5 : -0.5, 1.0 };
    double p[4];
    vtkMatrix4x4::MultiplyPoint(ijkToSlice, ijk, p);
    // Only x and y count: depth along the normal has no influence on the fit.
    for (int a = 0; a < 2; ++a)
    {
      low[a] = std::min(low[a], p[a]);
      high[a] = std::max(high[a], p[a]);
    }
  }

  const int* viewDims = this->SliceNode->GetDimensions();
  // The larger ratio makes both directions fit with square pixels. A box of 256 x 256 mm in a view
  // of 512 x 400 pixels gives max(0.5, 0.64) = 0.64 mm per pixel; at zoom 2 this is 0.32, a field
  // of view of 163.84 x 128 mm.
  const double mmPerPixel =
    std::max((high[0] - low[0]) / viewDims[0], (high[1] - low[1]) / viewDims[1]) / this->Zoom;
  if (!(mmPerPixel > 0.0))
  {
    return 0;
  }
  // The pan is along the view's own axes, which are the slice frame's x and y.
  const double centre[4] = { (low[0] + high[0]) / 2.0 + this->Pan[0],
    (low[1] + high[1]) / 2.0 + this->Pan[1], 0.0, 1.0 };
  double newOrigin[4];
  sliceToRAS->MultiplyPoint(centre, newOrigin);

  // Moving within the plane leaves the offset along the normal as it was; one ModifiedEvent
  // for the field of view and the centre together.
  const int wasModifying = this->SliceNode->StartModify();
  const double* fov = this->SliceNode->GetFieldOfView();
  this->SliceNode->SetFieldOfView(mmPerPixel * viewDims[0], mmPerPixel * viewDims[1], fov[2]);
  double elements[16];
  // Only the translation column (elements 3, 7 and 11) is replaced, so the plane keeps its
  // orientation.
  vtkMatrix4x4::DeepCopy(elements, sliceToRAS);
  for (int i = 0; i < 3; ++i)
  {
    elements[i * 4 + 3] = newOrigin[i];
  }
  sliceToRAS->DeepCopy(elements);
  // The early returns all lie before StartModify, so each start is matched by this end.
  this->SliceNode->EndModify(wasModifying);
  return 1;
}

int vtkLumoraSliceLogic::GetBackgroundValueAtXY(double x, double y, double ras[3], double& value)
{
  const double xy[4] = { x, y, 0.0, 1.0 };
  double point[4];
  this->SliceNode->GetXYToRAS()->MultiplyPoint(xy, point);
  std::copy(point, point + 3, ras);
  vtkImageData* image = this->BackgroundVolumeNode ? this->BackgroundVolumeNode->GetImageData()
                                                   : nullptr;
  if (!image)
  {
    return 0;
  }
  vtkNew<vtkMatrix4x4> rasToIJK;
  this->BackgroundVolumeNode->GetRASToIJKMatrix(rasToIJK);
  double ijk[4];
  rasToIJK->MultiplyPoint(point, ijk);
  int dims[3];
  image->GetDimensions(dims);
  int index[3];
  for (int a = 0; a < 3; ++a)
  {
    // The nearest voxel owns half a voxel on each side: in a row of 256, index 255.4 reads voxel
    // 255, while 255.6 rounds to 256 and is outside. The value comes from the volume itself,
    // before window and level.
    index[a] = static_cast<int>(std::lround(ijk[a]));
    if (index[a] < 0 || index[a] >= dims[a])
    {
      return 0;
    }
  }
  value = image->GetScalarComponentAsDouble(index[0], index[1], index[2], 0);
  return 1;
}

vtkAlgorithmOutput* vtkLumoraSliceLogic::GetOutputPort()
{
  return this->WindowLevel->GetOutputPort();
}

vtkImageData* vtkLumoraSliceLogic::GetImageData()
{
  // Without this update the output would still be the picture of the last run.
  this->WindowLevel->Update();
  return this->WindowLevel->GetOutput();
}

void vtkLumoraSliceLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Name: " << this->Name << "\n";
  os << indent << "SliceNode: " << this->SliceNode << "\n";
  os << indent << "BackgroundVolumeNode: " << this->BackgroundVolumeNode << "\n";
}
