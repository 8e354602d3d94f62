/// vtkSCNXSelectionNode records what the operator has selected in the host: the active volume
/// (by node ID), which the application logic shows in the slice views when it propagates the
/// selection. It holds IDs, not nodes, so it refers to nothing the scene has not got.
///
/// The ID travels with scene files and is declared to the scene as a reference when read, so
/// renamed IDs on import reach it through UpdateReferenceID.
#ifndef vtkSCNXSelectionNode_h
#define vtkSCNXSelectionNode_h

#include "vtkSCNXNode.h"

class vtkSCNXSelectionNode : public vtkSCNXNode
{
public:
  static vtkSCNXSelectionNode* New();
  vtkTypeMacro(vtkSCNXSelectionNode, vtkSCNXNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkSCNXNode* CreateNodeInstance() override;
  /// "Selection"
  const char* GetNodeTagName() override { return "Selection"; }
  /// Writes "activeVolumeID" when one is set.
  void WriteXML(ostream& of, int nIndent) override;
  void ReadXMLAttributes(const char** atts) override;
  void Copy(vtkSCNXNode* node) override;
  /// Follows a renamed active volume.
  void UpdateReferenceID(const char* oldID, const char* newID) override;

  ///@{
  /// Scene ID of the active volume, or null. Default null.
  vtkGetStringMacro(ActiveVolumeID);
  vtkSetStringMacro(ActiveVolumeID);
  ///@}

protected:
  vtkSCNXSelectionNode();
  ~vtkSCNXSelectionNode() override;

private:
  vtkSCNXSelectionNode(const vtkSCNXSelectionNode&) = delete;
  void operator=(const vtkSCNXSelectionNode&) = delete;

  char* ActiveVolumeID = nullptr;
};

#endif
