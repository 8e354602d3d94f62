/// vtkSCNXScalarVolumeNode is a volume of one scalar per voxel (a CT or MR image, or a label
/// map). Its display node is a vtkSCNXScalarVolumeDisplayNode, whose automatic window, level and
/// threshold CalculateAutoLevels computes from the voxels.
#ifndef vtkSCNXScalarVolumeNode_h
#define vtkSCNXScalarVolumeNode_h

#include "vtkSCNXVolumeNode.h"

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

protected:
  vtkSCNXScalarVolumeNode();
  ~vtkSCNXScalarVolumeNode() override;

  int LabelMap = 0;

private:
  vtkSCNXScalarVolumeNode(const vtkSCNXScalarVolumeNode&) = delete;
  void operator=(const vtkSCNXScalarVolumeNode&) = delete;
};

#endif
