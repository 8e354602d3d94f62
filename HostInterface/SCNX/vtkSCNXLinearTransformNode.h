/// vtkSCNXLinearTransformNode carries one rigid or affine transform in the scene as a 4x4
/// matrix that maps points of the node's own frame into its parent frame (to-parent
/// direction; invert it for parent-to-node). A new node holds an identity matrix.
///
/// The node observes its matrix: editing the matrix in place raises the node's ModifiedEvent.
/// SetAndObserveMatrixTransformToParent shares the given matrix (no copy); a null argument
/// puts a new identity matrix in its place, so GetMatrixTransformToParent is never null.
#ifndef vtkSCNXLinearTransformNode_h
#define vtkSCNXLinearTransformNode_h

#include "vtkSCNXNode.h"

class vtkMatrix4x4;

class vtkSCNXLinearTransformNode : public vtkSCNXNode
{
public:
  static vtkSCNXLinearTransformNode* New();
  vtkTypeMacro(vtkSCNXLinearTransformNode, vtkSCNXNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkSCNXNode* CreateNodeInstance() override;
  /// "LinearTransform"
  const char* GetNodeTagName() override { return "LinearTransform"; }
  /// Writes "matrixTransformToParent": the sixteen elements row by row.
  void WriteXML(ostream& of, int nIndent) override;
  /// A matrix attribute with fewer than sixteen numbers leaves the matrix as it was.
  void ReadXMLAttributes(const char** atts) override;
  /// Also copies the matrix elements (into this node's own matrix).
  void Copy(vtkSCNXNode* node) override;
  void ProcessSCNXEvents(vtkObject* caller, unsigned long event, void* callData) override;

  ///@{
  /// Node frame to parent frame; owned by the node (shared when set from outside).
  vtkMatrix4x4* GetMatrixTransformToParent() { return this->MatrixTransformToParent; }
  void SetAndObserveMatrixTransformToParent(vtkMatrix4x4* matrix);
  ///@}

protected:
  vtkSCNXLinearTransformNode();
  ~vtkSCNXLinearTransformNode() override;

private:
  vtkSCNXLinearTransformNode(const vtkSCNXLinearTransformNode&) = delete;
  void operator=(const vtkSCNXLinearTransformNode&) = delete;

  vtkMatrix4x4* MatrixTransformToParent = nullptr; // held through the observer manager
};

#endif
