/*
 * Computes automatic display levels for a scalar volume and carries its label map flag through
 * saving, loading and copying. CalculateAutoLevels runs an image's voxels through a histogram and
 * writes the results to a display node, as far as that node's automatic switches permit. The XML
 * and Copy methods let the superclass do its share first, then deal with the flag.
 */
#include "vtkSCNXScalarVolumeNode.h"

#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXVolumeHistogram.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>

#include <cstring>

vtkObjectFactoryNewMacro(vtkSCNXScalarVolumeNode);

vtkSCNXScalarVolumeNode::vtkSCNXScalarVolumeNode() = default;
vtkSCNXScalarVolumeNode::~vtkSCNXScalarVolumeNode() = default;

vtkSCNXNode* vtkSCNXScalarVolumeNode::CreateNodeInstance()
{
  return vtkSCNXScalarVolumeNode::New();
}

vtkSCNXScalarVolumeDisplayNode* vtkSCNXScalarVolumeNode::GetScalarVolumeDisplayNode()
{
  return vtkSCNXScalarVolumeDisplayNode::SafeDownCast(this->GetDisplayNode());
}

void vtkSCNXScalarVolumeNode::CalculateAutoLevels(
  vtkSCNXScalarVolumeDisplayNode* displayNode, vtkImageData* image)
{
  displayNode = displayNode ? displayNode : this->GetScalarVolumeDisplayNode();
  image = image ? image : this->ImageData;
  vtkDataArray* scalars = image ? image->GetPointData()->GetScalars() : nullptr;
  if (!displayNode || !scalars)
  {
    vtkDebugMacro("CalculateAutoLevels: no display node or no image data");
    return;
  }
  // Leaves before the histogram is computed, so a node with both switches off costs no pass over
  // the voxels.
  if (!displayNode->GetAutoWindowLevel() && !displayNode->GetAutoThreshold())
  {
    return;
  }
  vtkNew<vtkSCNXVolumeHistogram> histogram;
  histogram->Compute(scalars);
  const int wasModifying = displayNode->StartModify();
  if (displayNode->GetAutoWindowLevel())
  {
    displayNode->SetWindowLevel(histogram->GetWindow(), histogram->GetLevel());
  }
  // ApplyThreshold is not touched, so the new limits hide no voxels until that switch is on.
  if (displayNode->GetAutoThreshold())
  {
    displayNode->SetLowerThreshold(histogram->GetBackgroundThreshold());
    displayNode->SetUpperThreshold(histogram->GetMaximum());
  }
  displayNode->EndModify(wasModifying);
}

void vtkSCNXScalarVolumeNode::WriteXML(ostream& of, int nIndent)
{
  this->Superclass::WriteXML(of, nIndent);
  WriteXMLAttribute(of, nIndent, "labelMap", this->LabelMap ? "1" : "0");
}

void vtkSCNXScalarVolumeNode::ReadXMLAttributes(const char** atts)
{
  const int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(atts);
  // Names and values alternate; a null in either place ends the loop, so a name without a value is
  // not read.
  for (const char** a = atts; a && a[0] && a[1]; a += 2)
  {
    double v = 0.0;
    // Any nonzero number counts as on, so "2" stores 1.
    if (!strcmp(a[0], "labelMap") && ReadNumbers(a[1], &v, 1) == 1)
    {
      this->SetLabelMap(v != 0.0);
    }
  }
  this->EndModify(wasModifying);
}

void vtkSCNXScalarVolumeNode::Copy(vtkSCNXNode* anode)
{
  const int wasModifying = this->StartModify();
  this->Superclass::Copy(anode);
  if (vtkSCNXScalarVolumeNode* node = vtkSCNXScalarVolumeNode::SafeDownCast(anode))
  {
    this->SetLabelMap(node->LabelMap);
  }
  this->EndModify(wasModifying);
}

void vtkSCNXScalarVolumeNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "LabelMap: " << this->LabelMap << "\n";
}
