/// vtkSCNXSliceNode describes what one slice view shows: the position and orientation of its
/// plane in the patient and the physical extent of the view.
///
/// Frames, in the order a view pixel travels:
/// - XY: view pixels, (0, 0) at the bottom-left corner of the view, x to the right, y up (as
///   VTK display coordinates), z = 0 on the shown slice.
/// - Slice: millimetres in the slice plane, origin at the centre of the view, x and y along the
///   view's axes, z along the plane's normal.
/// - RAS: patient coordinates in millimetres.
/// SliceToRAS maps Slice to RAS: its first three columns are the view's x axis, y axis and
/// normal in RAS, its fourth the plane's centre. XYToRAS maps XY to RAS: XYToRAS = SliceToRAS *
/// XYToSlice, where XYToSlice scales pixels by FieldOfView / Dimensions and moves the view's
/// centre to the slice origin. So XYToRAS includes the slice offset (the translation of
/// SliceToRAS along its normal).
///
/// XYToRAS is derived: UpdateMatrices recomputes it and raises ModifiedEvent. The node observes
/// its SliceToRAS matrix, so editing that matrix in place (SetElement, DeepCopy) updates XYToRAS
/// at once; so do SetDimensions and SetFieldOfView.
#ifndef vtkSCNXSliceNode_h
#define vtkSCNXSliceNode_h

#include "vtkSCNXNode.h"

#include <vtkMatrix4x4.h> // returned by the inline getters

class vtkSCNXSliceNode : public vtkSCNXNode
{
public:
  static vtkSCNXSliceNode* New();
  vtkTypeMacro(vtkSCNXSliceNode, vtkSCNXNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkSCNXNode* CreateNodeInstance() override;
  /// "Slice"
  const char* GetNodeTagName() override { return "Slice"; }
  /// Writes "layoutName", "orientation", "fieldOfView", "dimensions" and "sliceToRAS".
  void WriteXML(ostream& of, int nIndent) override;
  void ReadXMLAttributes(const char** atts) override;
  void Copy(vtkSCNXNode* node) override;
  void ProcessSCNXEvents(vtkObject* caller, unsigned long event, void* callData) override;

  /// Slice to RAS (see the class comment); owned by the node. Identity by default.
  vtkMatrix4x4* GetSliceToRAS() { return this->SliceToRAS; }
  /// Copies the elements of `sliceToRAS` (null is ignored).
  void SetSliceToRAS(vtkMatrix4x4* sliceToRAS);
  /// View pixel (x, y, 0, 1) to RAS; owned by the node and overwritten by UpdateMatrices.
  vtkMatrix4x4* GetXYToRAS() { return this->XYToRAS; }
  /// Recomputes XYToRAS from SliceToRAS, FieldOfView and Dimensions; raises ModifiedEvent.
  void UpdateMatrices();
  /// Where the view shows RAS point `ras`, by the inverse of XYToRAS (so at the view's current
  /// zoom, pan and offset): the view pixel (x, y), not rounded, and z along XY's third axis, 0 on
  /// the shown slice. False, `xy` unchanged, when the point is not finite or XYToRAS has no
  /// inverse. The one way a point is placed in a view.
  bool RASToXY(const double ras[3], double xy[3]);

  ///@{
  /// View size in pixels; each at least 1. Default 256 x 256 x 1.
  void SetDimensions(int x, int y, int z);
  void SetDimensions(const int dimensions[3]);
  vtkGetVector3Macro(Dimensions, int);
  ///@}

  ///@{
  /// View extent in millimetres; each positive. Default 250 x 250 x 1.
  void SetFieldOfView(double x, double y, double z);
  void SetFieldOfView(const double fieldOfView[3]);
  vtkGetVector3Macro(FieldOfView, double);
  ///@}

  /// Distance of the plane's centre from the RAS origin along the plane's normal, in mm.
  double GetSliceOffset();
  /// Moves the plane along its normal; the in-plane position stays.
  void SetSliceOffset(double offset);

  /// "Axial", "Sagittal", "Coronal" or "Reformat" (any other plane). Default "Axial".
  vtkGetStringMacro(OrientationString);
  /// The three named orientations set the axes of SliceToRAS and keep its centre; "Reformat"
  /// only renames. Returns 0 (with an error) for any other name.
  int SetOrientation(const char* orientation);
  /// x = -R (the patient's right on the view's left), y = A, normal = S.
  void SetOrientationToAxial();
  /// x = -A, y = S, normal = R.
  void SetOrientationToSagittal();
  /// x = -R, y = S, normal = A.
  void SetOrientationToCoronal();
  void SetOrientationToReformat();

  ///@{
  /// The view this node belongs to ("Red", "Yellow", "Green"); null by default.
  vtkGetStringMacro(LayoutName);
  vtkSetStringMacro(LayoutName);
  ///@}

protected:
  vtkSCNXSliceNode();
  ~vtkSCNXSliceNode() override;

private:
  vtkSCNXSliceNode(const vtkSCNXSliceNode&) = delete;
  void operator=(const vtkSCNXSliceNode&) = delete;

  vtkSetStringMacro(OrientationString);
  void SetAxes(const double x[3], const double y[3], const double normal[3], const char* name);

  vtkMatrix4x4* SliceToRAS = nullptr; // held through the observer manager
  vtkSmartPointer<vtkMatrix4x4> XYToRAS;
  int Dimensions[3] = { 256, 256, 1 };
  double FieldOfView[3] = { 250.0, 250.0, 1.0 };
  char* OrientationString = nullptr;
  char* LayoutName = nullptr;
};

#endif
