/// vtkSCNXScalarVolumeNode is a volume of one scalar per voxel (a CT or MR image, or a label
/// map). Its display node is a vtkSCNXScalarVolumeDisplayNode, whose automatic window, level and
/// threshold CalculateAutoLevels computes from the voxels. A volume opens at its file's own
/// window and level when the file gives them (CalculateInitialLevels).
#ifndef vtkSCNXScalarVolumeNode_h
#define vtkSCNXScalarVolumeNode_h

#include "vtkSCNXVolumeNode.h"

#include <string> // for FileWindowLevel
#include <vector> // for GetFileWindowLevels

class vtkSCNXScalarVolumeDisplayNode;

class vtkSCNXScalarVolumeNode : public vtkSCNXVolumeNode
{
public:
  static vtkSCNXScalarVolumeNode* New();
  vtkTypeMacro(vtkSCNXScalarVolumeNode, vtkSCNXVolumeNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkSCNXNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "Volume"; }
  void WriteXML(ostream& of, int nIndent) override;
  void ReadXMLAttributes(const char** atts) override;
  void Copy(vtkSCNXNode* node) override;

  ///@{
  /// 1: voxels are labels (segment numbers), not intensities. Default 0.
  vtkSetMacro(LabelMap, int);
  vtkGetMacro(LabelMap, int);
  vtkBooleanMacro(LabelMap, int);
  ///@}

  /// The display node, when it is a scalar volume display node.
  vtkSCNXScalarVolumeDisplayNode* GetScalarVolumeDisplayNode();

  /// Sets the display node's window and level from the histogram when its AutoWindowLevel is
  /// on, and its thresholds (object from background up to the maximum) when AutoThreshold is
  /// on. Null arguments stand for this volume's display node and image data. Does nothing
  /// without either.
  void CalculateAutoLevels(vtkSCNXScalarVolumeDisplayNode* displayNode, vtkImageData* image);

  /// As CalculateAutoLevels, except that the window and level are the file's first pair
  /// (GetFileWindowLevels) when it gives one: the levels a volume opens with.
  void CalculateInitialLevels(vtkSCNXScalarVolumeDisplayNode* displayNode, vtkImageData* image);

  /// A window and level the volume's file recommends, in the volume's scalar units.
  struct FileWindowLevel
  {
    std::string Name;
    double Window;
    double Level;
  };
  /// The file's window/level pairs, in its order: DICOM Window Center (0028|1050) and Window
  /// Width (0028|1051) of the dictionary, multi-valued alike ("40\400"), each named by its
  /// Window Center & Width Explanation (0028|1055, in the same order) or, without one, by its
  /// values (WindowLevelText). A pair that is not two finite numbers with a positive width is
  /// left out. Empty without the tags.
  std::vector<FileWindowLevel> GetFileWindowLevels() const;
  /// "W 100 / L 35".
  static std::string WindowLevelText(double window, double level);

protected:
  vtkSCNXScalarVolumeNode();
  ~vtkSCNXScalarVolumeNode() override;

  int LabelMap = 0;

private:
  void CalculateLevels(
    vtkSCNXScalarVolumeDisplayNode* displayNode, vtkImageData* image, bool fileFirst);

  vtkSCNXScalarVolumeNode(const vtkSCNXScalarVolumeNode&) = delete;
  void operator=(const vtkSCNXScalarVolumeNode&) = delete;
};

#endif
