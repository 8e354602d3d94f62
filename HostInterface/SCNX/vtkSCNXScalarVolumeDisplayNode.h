/// vtkSCNXScalarVolumeDisplayNode holds how a scalar volume is shown: window and level (in the
/// volume's scalar units), interpolation, an optional threshold and the colour node. Slice views
/// read it; the volume's CalculateAutoLevels fills the window, level and thresholds from the
/// data's histogram when AutoWindowLevel or AutoThreshold are on.
///
/// Contracts:
/// - The display node does not know its volume; turning AutoWindowLevel on computes nothing by
///   itself: the volume does so in CalculateAutoLevels.
/// - A window is never below 1e-6; setting a smaller one stores that minimum.
#ifndef vtkSCNXScalarVolumeDisplayNode_h
#define vtkSCNXScalarVolumeDisplayNode_h

#include "vtkSCNXNode.h"

class vtkSCNXScalarVolumeDisplayNode : public vtkSCNXNode
{
public:
  static vtkSCNXScalarVolumeDisplayNode* New();
  vtkTypeMacro(vtkSCNXScalarVolumeDisplayNode, vtkSCNXNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkSCNXNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "VolumeDisplay"; }
  void WriteXML(ostream& of, int nIndent) override;
  void ReadXMLAttributes(const char** atts) override;
  void Copy(vtkSCNXNode* node) override;
  void UpdateReferenceID(const char* oldID, const char* newID) override;

  ///@{
  /// Width of the displayed scalar range; default 256.
  vtkSetClampMacro(Window, double, 1e-6, VTK_DOUBLE_MAX);
  vtkGetMacro(Window, double);
  ///@}

  ///@{
  /// Centre of the displayed scalar range; default 128.
  vtkSetMacro(Level, double);
  vtkGetMacro(Level, double);
  ///@}

  /// Both at once, with one ModifiedEvent.
  void SetWindowLevel(double window, double level);

  ///@{
  /// 1: CalculateAutoLevels of the volume sets window and level. Default 1.
  vtkSetMacro(AutoWindowLevel, int);
  vtkGetMacro(AutoWindowLevel, int);
  vtkBooleanMacro(AutoWindowLevel, int);
  ///@}

  ///@{
  /// 1: slice views interpolate linearly, 0: nearest voxel. Default 1.
  vtkSetMacro(Interpolate, int);
  vtkGetMacro(Interpolate, int);
  vtkBooleanMacro(Interpolate, int);
  ///@}

  ///@{
  /// 1: CalculateAutoLevels sets the thresholds (background cut off). Default 0.
  vtkSetMacro(AutoThreshold, int);
  vtkGetMacro(AutoThreshold, int);
  vtkBooleanMacro(AutoThreshold, int);
  ///@}

  ///@{
  /// 1: voxels outside [LowerThreshold, UpperThreshold] are shown transparent. Default 0.
  vtkSetMacro(ApplyThreshold, int);
  vtkGetMacro(ApplyThreshold, int);
  vtkBooleanMacro(ApplyThreshold, int);
  ///@}

  ///@{
  /// Defaults: the whole double range.
  vtkSetMacro(LowerThreshold, double);
  vtkGetMacro(LowerThreshold, double);
  vtkSetMacro(UpperThreshold, double);
  vtkGetMacro(UpperThreshold, double);
  ///@}

  ///@{
  /// ID of the colour table node; none by default.
  vtkSetStringMacro(ColorNodeID);
  vtkGetStringMacro(ColorNodeID);
  ///@}

protected:
  vtkSCNXScalarVolumeDisplayNode();
  ~vtkSCNXScalarVolumeDisplayNode() override;

  double Window = 256.0;
  double Level = 128.0;
  int AutoWindowLevel = 1;
  int Interpolate = 1;
  int AutoThreshold = 0;
  int ApplyThreshold = 0;
  double LowerThreshold = VTK_DOUBLE_MIN;
  double UpperThreshold = VTK_DOUBLE_MAX;
  char* ColorNodeID = nullptr;

private:
  vtkSCNXScalarVolumeDisplayNode(const vtkSCNXScalarVolumeDisplayNode&) = delete;
  void operator=(const vtkSCNXScalarVolumeDisplayNode&) = delete;
};

#endif
