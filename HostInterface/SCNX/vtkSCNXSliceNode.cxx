/*
 * Keeps the geometry of one slice view: SliceToRAS places the plane, Dimensions and FieldOfView
 * give its size in pixels and millimetres, and XYToRAS, the pixel-to-patient matrix, is derived
 * from all three. The two size setters rebuild XYToRAS directly, while a change to SliceToRAS
 * reaches the same step through a ModifiedEvent and ProcessSCNXEvents. SliceToRAS is therefore
 * edited in place, so that the observed object stays the same. Reading and copying go through
 * these paths too, and RASToXY inverts the result.
 */
#include "vtkSCNXSliceNode.h"

#include "vtkObserverManager.h"

#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>

#include <algorithm>
#include <cmath>
#include <cstring>

vtkObjectFactoryNewMacro(vtkSCNXSliceNode);

vtkSCNXSliceNode::vtkSCNXSliceNode()
{
  // XYToRAS must exist before the axial preset at the end: that preset changes SliceToRAS, and the
  // resulting event makes UpdateMatrices write into XYToRAS.
  this->XYToRAS = vtkSmartPointer<vtkMatrix4x4>::New();
  vtkNew<vtkMatrix4x4> sliceToRAS;
  this->GetSCNXObserverManager()->SetAndObserveObject(
    &this->SliceToRAS, sliceToRAS.GetPointer());
  this->SetOrientationToAxial();
}

vtkSCNXSliceNode::~vtkSCNXSliceNode()
{
  // Released through the observer manager, as it was attached in the constructor, so that the
  // observation ends with the reference.
  this->GetSCNXObserverManager()->SetObject(&this->SliceToRAS, nullptr);
  this->SetOrientationString(nullptr);
  this->SetLayoutName(nullptr);
}

vtkSCNXNode* vtkSCNXSliceNode::CreateNodeInstance()
{
  // The caller receives the reference that New() creates and has to release it.
  return vtkSCNXSliceNode::New();
}

void vtkSCNXSliceNode::ProcessSCNXEvents(vtkObject* caller, unsigned long event, void* callData)
{
  this->Superclass::ProcessSCNXEvents(caller, event, callData);
  // Also catches edits made straight on the matrix from outside, so XYToRAS follows without a call
  // to a setter of this node.
  if (caller == this->SliceToRAS && event == vtkCommand::ModifiedEvent)
  {
    this->UpdateMatrices();
  }
}

void vtkSCNXSliceNode::SetSliceToRAS(vtkMatrix4x4* sliceToRAS)
{
  // Null and the node's own matrix are ignored. Otherwise only the values are taken: later changes
  // to the caller's matrix do not move the slice.
  if (sliceToRAS && sliceToRAS != this->SliceToRAS)
  {
    this->SliceToRAS->DeepCopy(sliceToRAS);
  }
}

void vtkSCNXSliceNode::UpdateMatrices()
{
  // A pixel first moves so that the view's centre is at the origin, is scaled to millimetres
  // (FieldOfView / Dimensions per axis), then goes through SliceToRAS.
  vtkNew<vtkMatrix4x4> xyToSlice;
  for (int i = 0; i < 3; ++i)
  {
    // With a field of view of 250 mm over 500 pixels the scale is 0.5 and the shift below is -125,
    // so pixel 0 lands at -125 mm and pixel 250 at 0. The division relies on SetDimensions
    // refusing sizes below 1.
    xyToSlice->SetElement(i, i, this->FieldOfView[i] / this->Dimensions[i]);
  }
  // Only x and y are centred. The third axis gets no shift, so z = 0 lies in the slice plane
  // itself.
  xyToSlice->SetElement(0, 3, -this->FieldOfView[0] / 2.0);
  xyToSlice->SetElement(1, 3, -this->FieldOfView[1] / 2.0);
  double xyToRAS[16];
  vtkMatrix4x4::Multiply4x4(
    this->SliceToRAS->GetData(), xyToSlice->GetData(), xyToRAS);
  this->XYToRAS->DeepCopy(xyToRAS);
  this->Modified();
}

bool vtkSCNXSliceNode::RASToXY(const double ras[3], double xy[3])
{
  // Invert leaves its output as it was for a singular matrix.
  if (this->XYToRAS->Determinant() == 0.0)
  {
    return false;
  }
  double rasToXY[16];
  vtkMatrix4x4::Invert(this->XYToRAS->GetData(), rasToXY);
  const double point[4] = { ras[0], ras[1], ras[2], 1.0 };
  double out[4];
  vtkMatrix4x4::MultiplyPoint(rasToXY, point, out);
  // A nearly singular matrix passes the determinant test but can still overflow, and a NaN in the
  // input ends up here as well. On either failure xy keeps its former values.
  if (!std::isfinite(out[0]) || !std::isfinite(out[1]) || !std::isfinite(out[2]))
  {
    return false;
  }
  std::copy(out, out + 3, xy);
  return true;
}

void vtkSCNXSliceNode::SetDimensions(int x, int y, int z)
{
  if (x < 1 || y < 1 || z < 1)
  {
    vtkErrorMacro("SetDimensions: " << x << " x " << y << " x " << z
                                    << " is not a view size; each must be at least 1");
    return;
  }
  // An unchanged size returns early, so that it causes no rebuild and no Modified().
  if (x == this->Dimensions[0] && y == this->Dimensions[1] && z == this->Dimensions[2])
  {
    return;
  }
  this->Dimensions[0] = x;
  this->Dimensions[1] = y;
  this->Dimensions[2] = z;
  this->UpdateMatrices();
}

void vtkSCNXSliceNode::SetDimensions(const int dimensions[3])
{
  this->SetDimensions(dimensions[0], dimensions[1], dimensions[2]);
}

void vtkSCNXSliceNode::SetFieldOfView(double x, double y, double z)
{
  // NaN already fails the comparison with zero; isfinite is needed to turn away infinity.
  const auto valid = [](double v) { return std::isfinite(v) && v > 0.0; };
  if (!valid(x) || !valid(y) || !valid(z))
  {
    vtkErrorMacro("SetFieldOfView: " << x << " x " << y << " x " << z
                                     << " mm is not a field of view; each must be positive");
    return;
  }
  if (x == this->FieldOfView[0] && y == this->FieldOfView[1] && z == this->FieldOfView[2])
  {
    return;
  }
  this->FieldOfView[0] = x;
  this->FieldOfView[1] = y;
  this->FieldOfView[2] = z;
  this->UpdateMatrices();
}

void vtkSCNXSliceNode::SetFieldOfView(const double fieldOfView[3])
{
  this->SetFieldOfView(fieldOfView[0], fieldOfView[1], fieldOfView[2]);
}

// The offset is the signed distance of the plane from the RAS origin along its unit normal: the
// slice centre projected on column 2 of SliceToRAS. With normal (0, 0, 1) and centre (10, 20, 30)
// it is 30. A zero-length normal gives 0.
double vtkSCNXSliceNode::GetSliceOffset()
{
  double normal[3];
  double centre[3];
  for (int i = 0; i < 3; ++i)
  {
    normal[i] = this->SliceToRAS->GetElement(i, 2);
    centre[i] = this->SliceToRAS->GetElement(i, 3);
  }
  if (vtkMath::Normalize(normal) == 0.0)
  {
    return 0.0;
  }
  return vtkMath::Dot(normal, centre);
}

void vtkSCNXSliceNode::SetSliceOffset(double offset)
{
  double normal[3];
  for (int i = 0; i < 3; ++i)
  {
    normal[i] = this->SliceToRAS->GetElement(i, 2);
  }
  if (vtkMath::Normalize(normal) == 0.0 || !std::isfinite(offset))
  {
    vtkErrorMacro("SetSliceOffset: the slice has no normal or the offset is not finite");
    return;
  }
  // Only the difference is applied, along the normal, so the centre keeps its in-plane position.
  // Going from 30 to 35 on an axial slice adds (0, 0, 5) to the centre.
  const double move = offset - this->GetSliceOffset();
  if (move == 0.0)
  {
    return;
  }
  double elements[16];
  vtkMatrix4x4::DeepCopy(elements, this->SliceToRAS);
  for (int i = 0; i < 3; ++i)
  {
    // The array is row by row, so i * 4 + 3 is the translation in row i.
    elements[i * 4 + 3] += move * normal[i];
  }
  this->SliceToRAS->DeepCopy(elements);
}

// Replaces the three axis columns and keeps the translation, so the slice turns about its centre.
// The offset is then measured along the new normal: a centre of (10, 20, 30) reads 30 as axial, 10
// as sagittal and 20 as coronal.
void vtkSCNXSliceNode::SetAxes(
  const double x[3], const double y[3], const double normal[3], const char* name)
{
  double elements[16];
  vtkMatrix4x4::DeepCopy(elements, this->SliceToRAS);
  for (int i = 0; i < 3; ++i)
  {
    elements[i * 4 + 0] = x[i];
    elements[i * 4 + 1] = y[i];
    elements[i * 4 + 2] = normal[i];
  }
  // Name and matrix change inside one modify bracket, so that they are announced together. The
  // earlier state goes back to EndModify, which lets callers hold a bracket of their own.
  const int wasDisabled = this->StartModify();
  this->SetOrientationString(name);
  // One in-place copy: the matrix observer then updates XYToRAS once.
  this->SliceToRAS->DeepCopy(elements);
  this->EndModify(wasDisabled);
}

void vtkSCNXSliceNode::SetOrientationToAxial()
{
  // In RAS, x grows to the patient's right, so -1 here makes pixel x run towards the patient's
  // left.
  const double x[3] = { -1, 0, 0 }, y[3] = { 0, 1, 0 }, n[3] = { 0, 0, 1 };
  this->SetAxes(x, y, n, "Axial");
}

void vtkSCNXSliceNode::SetOrientationToSagittal()
{
  // Here, as for axial, x cross y is the opposite of the normal, whereas for coronal it equals it.
  // The normal can't be computed from the other two axes by one common rule.
  const double x[3] = { 0, -1, 0 }, y[3] = { 0, 0, 1 }, n[3] = { 1, 0, 0 };
  this->SetAxes(x, y, n, "Sagittal");
}

void vtkSCNXSliceNode::SetOrientationToCoronal()
{
  const double x[3] = { -1, 0, 0 }, y[3] = { 0, 0, 1 }, n[3] = { 0, 1, 0 };
  this->SetAxes(x, y, n, "Coronal");
}

// Changes the name only; the plane stays where the matrix has it.
void vtkSCNXSliceNode::SetOrientationToReformat()
{
  this->SetOrientationString("Reformat");
}

// Names are matched exactly, including case. An unknown or null name reports an error, returns 0
// and leaves the slice as it was.
int vtkSCNXSliceNode::SetOrientation(const char* orientation)
{
  if (orientation && !strcmp(orientation, "Axial"))
  {
    this->SetOrientationToAxial();
  }
  else if (orientation && !strcmp(orientation, "Sagittal"))
  {
    this->SetOrientationToSagittal();
  }
  else if (orientation && !strcmp(orientation, "Coronal"))
  {
    this->SetOrientationToCoronal();
  }
  else if (orientation && !strcmp(orientation, "Reformat"))
  {
    this->SetOrientationToReformat();
  }
  else
  {
    vtkErrorMacro("SetOrientation: unknown orientation "
      << (orientation ? orientation : "(null)")
      << "; expected Axial, Sagittal, Coronal or Reformat");
    return 0;
  }
  return 1;
}

void vtkSCNXSliceNode::WriteXML(ostream& of, int nIndent)
{
  this->Superclass::WriteXML(of, nIndent);
  if (this->LayoutName)
  {
    WriteXMLAttribute(of, nIndent, "layoutName", this->LayoutName);
  }
  WriteXMLAttribute(of, nIndent, "orientation", this->OrientationString);
  WriteXMLAttribute(of, nIndent, "fieldOfView", FormatNumbers(this->FieldOfView, 3).c_str());
  const double dimensions[3] = { double(this->Dimensions[0]), double(this->Dimensions[1]),
    double(this->Dimensions[2]) };
  WriteXMLAttribute(of, nIndent, "dimensions", FormatNumbers(dimensions, 3).c_str());
  double elements[16];
  vtkMatrix4x4::DeepCopy(elements, this->SliceToRAS);
  // Sixteen numbers, row by row. XYToRAS is not written, because reading the size and this matrix
  // rebuilds it.
  WriteXMLAttribute(of, nIndent, "sliceToRAS", FormatNumbers(elements, 16).c_str());
}

void vtkSCNXSliceNode::ReadXMLAttributes(const char** atts)
{
  const int wasDisabled = this->StartModify();
  this->Superclass::ReadXMLAttributes(atts);
  // The list is name and value in turn, ended by null. An attribute that is absent, or whose count
  // of numbers is wrong, leaves the current value in place, and the attributes may come in any
  // order.
  for (const char** a = atts; a && a[0] && a[1]; a += 2)
  {
    const char* name = a[0];
    const char* value = a[1];
    double numbers[16];
    if (!strcmp(name, "layoutName"))
    {
      this->SetLayoutName(value);
    }
    else if (!strcmp(name, "orientation"))
    {
      // The matrix comes with its own attribute; only the name is taken here.
      if (!strcmp(value, "Axial") || !strcmp(value, "Sagittal") ||
        !strcmp(value, "Coronal") || !strcmp(value, "Reformat"))
      {
        this->SetOrientationString(value);
      }
    }
    else if (!strcmp(name, "fieldOfView") && ReadNumbers(value, numbers, 3) == 3)
    {
      this->SetFieldOfView(numbers);
    }
    else if (!strcmp(name, "dimensions") && ReadNumbers(value, numbers, 3) == 3)
    {
      // Out of int range would be undefined; SetDimensions rejects what is left.
      int dimensions[3];
      for (int i = 0; i < 3; ++i)
      {
        // Fractions are cut off, so 512.7 becomes 512. NaN, values below 1 and values above 1e9
        // become 0, which makes SetDimensions report an error and keep the old size.
        dimensions[i] = (numbers[i] >= 1.0 && numbers[i] <= 1e9) ? int(numbers[i]) : 0;
      }
      this->SetDimensions(dimensions);
    }
    else if (!strcmp(name, "sliceToRAS") && ReadNumbers(value, numbers, 16) == 16)
    {
      this->SliceToRAS->DeepCopy(numbers);
    }
  }
  this->EndModify(wasDisabled);
}

void vtkSCNXSliceNode::Copy(vtkSCNXNode* node)
{
  auto* other = vtkSCNXSliceNode::SafeDownCast(node);
  const int wasDisabled = this->StartModify();
  this->Superclass::Copy(node);
  // A node of another class gives only what the superclass copies. XYToRAS is not copied but
  // rebuilt here as the size and the matrix arrive.
  if (other && other != this)
  {
    this->SetLayoutName(other->LayoutName);
    this->SetOrientationString(other->OrientationString);
    this->SetDimensions(other->Dimensions);
    this->SetFieldOfView(other->FieldOfView);
    this->SliceToRAS->DeepCopy(other->SliceToRAS);
  }
  this->EndModify(wasDisabled);
}

void vtkSCNXSliceNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "LayoutName: " << (this->LayoutName ? this->LayoutName : "(none)") << "\n";
  os << indent << "Orientation: " << this->OrientationString << "\n";
  os << indent << "Dimensions: " << this->Dimensions[0] << " " << this->Dimensions[1] << " "
     << this->Dimensions[2] << "\n";
  os << indent << "FieldOfView: " << this->FieldOfView[0] << " " << this->FieldOfView[1] << " "
     << this->FieldOfView[2] << "\n";
  os << indent << "SliceToRAS:\n";
  this->SliceToRAS->PrintSelf(os, indent.GetNextIndent());
  os << indent << "XYToRAS:\n";
  this->XYToRAS->PrintSelf(os, indent.GetNextIndent());
}
