/// vtkLumoraNodeSelectorWidget is a caption and a menu button listing the scene's nodes of one
/// class, by name; picking an entry selects that node. With NewNodeEnabled the menu also offers
/// "Create New <name>", which creates, names and selects a new node of the class.
///
/// Events (call data: the selected node, vtkSCNXNode*, or null for "None"):
/// - NodeSelectedEvent (11000) when the user picks an entry, after ProcessNewNodeCommand and on
///   PickNode (what `lumora select` uses);
/// - NewNodeEvent (11001) when ProcessNewNodeCommand has added a node, before NodeSelectedEvent.
/// SetSelected from code raises nothing.
///
/// Contracts:
/// - The menu follows the scene (nodes added, removed, a scene read) while the widget exists.
/// - The selection is held weakly: a node leaving the scene is no longer selected.
/// - Live selectors can be found by their caption (FindSelectorByLabel), for scripts.
#ifndef vtkLumoraNodeSelectorWidget_h
#define vtkLumoraNodeSelectorWidget_h

#include "vtkKWMenuButtonWithLabel.h"

#include <vtkSmartPointer.h> // for the callback
#include <vtkWeakPointer.h>  // for the scene and the selection

#include <string>
#include <vector>

class vtkCallbackCommand;
class vtkSCNXNode;
class vtkSCNXScene;

class vtkLumoraNodeSelectorWidget : public vtkKWMenuButtonWithLabel
{
public:
  static vtkLumoraNodeSelectorWidget* New();
  vtkTypeMacro(vtkLumoraNodeSelectorWidget, vtkKWMenuButtonWithLabel);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    NodeSelectedEvent = 11000,
    NewNodeEvent = 11001
  };

  ///@{
  /// The class of the listed nodes (subclasses included) and the name new nodes get. Scene
  /// nodes carry no attributes: a non-empty attribute name is refused with an error.
  void SetNodeClass(const char* className, const char* attributeName,
    const char* attributeValue, const char* nodeName);
  const char* GetNodeClass() { return this->NodeClass.c_str(); }
  const char* GetNewNodeName() { return this->NewNodeName.c_str(); }
  ///@}

  ///@{
  /// Offer "Create New ..." in the menu. Default off.
  vtkSetMacro(NewNodeEnabled, int);
  vtkGetMacro(NewNodeEnabled, int);
  vtkBooleanMacro(NewNodeEnabled, int);
  ///@}

  ///@{
  /// Offer "None" in the menu. Default off.
  vtkSetMacro(NoneEnabled, int);
  vtkGetMacro(NoneEnabled, int);
  vtkBooleanMacro(NoneEnabled, int);
  ///@}

  ///@{
  /// List nodes hidden from editors too. Default off.
  vtkSetMacro(ShowHidden, int);
  vtkGetMacro(ShowHidden, int);
  vtkBooleanMacro(ShowHidden, int);
  ///@}

  ///@{
  /// The scene whose nodes are listed (held weakly, observed).
  void SetSCNXScene(vtkSCNXScene* scene);
  vtkSCNXScene* GetSCNXScene();
  ///@}

  /// Rebuilds the menu from the scene (done by itself when the scene changes).
  void UpdateMenu();

  vtkSCNXNode* GetSelected();
  /// Selects a node (null: none) without raising an event.
  void SetSelected(vtkSCNXNode* node);
  /// Selects a node as a pick in the menu does: raises NodeSelectedEvent.
  void PickNode(vtkSCNXNode* node);
  /// Shows "Create New <name>" for `className` as the value; nothing is selected until
  /// ProcessNewNodeCommand makes the node.
  void SetSelectedNew(const char* className);

  /// Creates a node of `className` (a class registered with the scene, or the node class),
  /// names it `prefix` (else the new-node name, else the class name), made unique in the scene
  /// with "_1", "_2", ..., adds it to the scene and selects it (see Events). Returns the node,
  /// or null (reported) without a scene or for an unknown class.
  vtkSCNXNode* ProcessNewNodeCommand(const char* className, const char* prefix);

  /// The label of the menu entry that selects `node`, or "" when the menu has none.
  std::string GetEntryLabel(vtkSCNXNode* node);

  /// The live selector with this caption (a trailing ":" on either side is ignored), or null.
  static vtkLumoraNodeSelectorWidget* FindSelectorByLabel(const char* label);

protected:
  vtkLumoraNodeSelectorWidget();
  ~vtkLumoraNodeSelectorWidget() override;
  void CreateWidget() override;

private:
  vtkLumoraNodeSelectorWidget(const vtkLumoraNodeSelectorWidget&) = delete;
  void operator=(const vtkLumoraNodeSelectorWidget&) = delete;

  enum EntryKind
  {
    EntryNode,
    EntryNew,
    EntryNone
  };
  struct Entry
  {
    EntryKind Kind;
    std::string NodeID;
  };

  static void Callback(vtkObject* caller, unsigned long event, void* clientData, void* callData);
  void MenuPicked(int index);
  void ShowSelection();
  std::string UniqueName(const std::string& base);

  std::string NodeClass;
  std::string NewNodeName;
  int NewNodeEnabled = 0;
  int NoneEnabled = 0;
  int ShowHidden = 0;
  vtkWeakPointer<vtkSCNXScene> SCNXScene;
  vtkWeakPointer<vtkSCNXNode> Selected;
  std::string PendingNewClass;
  std::vector<Entry> Entries;
  vtkSmartPointer<vtkCallbackCommand> Command;
};

#endif
