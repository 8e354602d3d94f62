/*
 * Sets the window, level and thresholds of a volume's display node, and saves, reads and copies
 * the volume's label map flag. Both public Calculate methods end in CalculateLevels, which takes
 * window and level from the pairs in the volume's DICOM values or from a histogram of the voxels.
 * GetFileWindowLevels builds those pairs from three multi-valued texts, using DICOMValues to split
 * them and ReadDecimal to check the numbers. The XML and Copy methods let the superclass work
 * first and then handle the flag.
 */
#include "vtkSCNXScalarVolumeNode.h"

#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXVolumeHistogram.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>

vtkObjectFactoryNewMacro(vtkSCNXScalarVolumeNode);

vtkSCNXScalarVolumeNode::vtkSCNXScalarVolumeNode() = default;
vtkSCNXScalarVolumeNode::~vtkSCNXScalarVolumeNode() = default;

// The caller owns the new reference; the scene takes it over with vtkSmartPointer::Take.
vtkSCNXNode* vtkSCNXScalarVolumeNode::CreateNodeInstance()
{
  return vtkSCNXScalarVolumeNode::New();
}

vtkSCNXScalarVolumeDisplayNode* vtkSCNXScalarVolumeNode::GetScalarVolumeDisplayNode()
{
  // Null for a missing display node and for one of another class alike; CalculateLevels then has
  // nothing to set.
  return vtkSCNXScalarVolumeDisplayNode::SafeDownCast(this->GetDisplayNode());
}

void vtkSCNXScalarVolumeNode::CalculateAutoLevels(
  vtkSCNXScalarVolumeDisplayNode* displayNode, vtkImageData* image)
{
  this->CalculateLevels(displayNode, image, false);
}

void vtkSCNXScalarVolumeNode::CalculateInitialLevels(
  vtkSCNXScalarVolumeDisplayNode* displayNode, vtkImageData* image)
{
  this->CalculateLevels(displayNode, image, true);
}

void vtkSCNXScalarVolumeNode::CalculateLevels(
  vtkSCNXScalarVolumeDisplayNode* displayNode, vtkImageData* image, bool fileFirst)
{
  displayNode = displayNode ? displayNode : this->GetScalarVolumeDisplayNode();
  image = image ? image : this->ImageData;
  vtkDataArray* scalars = image ? image->GetPointData()->GetScalars() : nullptr;
  if (!displayNode || !scalars)
  {
    vtkDebugMacro("CalculateAutoLevels: no display node or no image data");
    return;
  }
  if (!displayNode->GetAutoWindowLevel() && !displayNode->GetAutoThreshold())
  {
    return;
  }
  const bool automatic = displayNode->GetAutoWindowLevel();
  // An empty list leaves window and level to the histogram. The file is asked only for initial
  // levels with AutoWindowLevel on; with AutoThreshold alone, neither source touches the window.
  const std::vector<FileWindowLevel> file =
    fileFirst && automatic ? this->GetFileWindowLevels() : std::vector<FileWindowLevel>();
  const int wasModifying = displayNode->StartModify();
  if (!file.empty())
  {
    displayNode->SetWindowLevel(file[0].Window, file[0].Level);
  }
  // The histogram only when needed: it reads every voxel.
  if ((automatic && file.empty()) || displayNode->GetAutoThreshold())
  {
    vtkNew<vtkSCNXVolumeHistogram> histogram;
    histogram->Compute(scalars);
    if (automatic && file.empty())
    {
      displayNode->SetWindowLevel(histogram->GetWindow(), histogram->GetLevel());
    }
    if (displayNode->GetAutoThreshold())
    {
      displayNode->SetLowerThreshold(histogram->GetBackgroundThreshold());
      displayNode->SetUpperThreshold(histogram->GetMaximum());
    }
  }
  displayNode->EndModify(wasModifying);
}

namespace
{
// The values of a multi-valued DICOM text, "40\\400", each without its padding.
std::vector<std::string> DICOMValues(const std::string& text)
{
  // " 40 \400" gives "40" and "400". An empty value between two backslashes stays in the list as
  // an empty string, so that later values keep their position and still match the other tags.
  std::vector<std::string> values;
  std::istringstream in(text);
  std::string value;
  while (std::getline(in, value, '\\'))
  {
    const size_t first = value.find_first_not_of(' ');
    values.push_back(first == std::string::npos
        ? std::string()
        : value.substr(first, value.find_last_not_of(' ') - first + 1));
  }
  return values;
}

// A DICOM decimal string, whole and finite.
bool ReadDecimal(const std::string& text, double& value)
{
  std::istringstream in(text);
  // The classic locale keeps "." the decimal point whatever the global locale is. The end-of-text
  // test then refuses trailing characters: "40.5 " is read, "40x" is not.
  in.imbue(std::locale::classic());
  return !text.empty() && in >> value && (in >> std::ws).eof() && std::isfinite(value);
}
}

std::vector<vtkSCNXScalarVolumeNode::FileWindowLevel>
vtkSCNXScalarVolumeNode::GetFileWindowLevels() const
{
  std::vector<FileWindowLevel> pairs;
  const std::vector<std::string> centers = DICOMValues(this->GetDICOMValue("0028|1050"));
  const std::vector<std::string> widths = DICOMValues(this->GetDICOMValue("0028|1051"));
  const std::vector<std::string> names = DICOMValues(this->GetDICOMValue("0028|1055"));
  // Centers "40\400" with widths "80\2000" give W 80 / L 40 and W 2000 / L 400; a center without a
  // width at its position is ignored.
  for (size_t i = 0; i < std::min(centers.size(), widths.size()); ++i)
  {
    FileWindowLevel pair;
    if (!ReadDecimal(centers[i], pair.Level) || !ReadDecimal(widths[i], pair.Window) ||
      !(pair.Window > 0.0))
    {
      continue;
    }
    // The name is looked up by the position in the file, not by pairs.size(), so a pair skipped
    // above does not shift the names of later ones.
    pair.Name = i < names.size() && !names[i].empty() ? names[i]
                                                      : WindowLevelText(pair.Window, pair.Level);
    pairs.push_back(pair);
  }
  return pairs;
}

std::string vtkSCNXScalarVolumeNode::WindowLevelText(double window, double level)
{
  return "W " + FormatNumbers(&window, 1) + " / L " + FormatNumbers(&level, 1);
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
  for (const char** a = atts; a && a[0] && a[1]; a += 2)
  {
    double v = 0.0;
    if (!strcmp(a[0], "labelMap") && ReadNumbers(a[1], &v, 1) == 1)
    {
      // Any nonzero number is stored as 1. Without the attribute the flag keeps its value.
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
