/// vtkSCNXScene holds the nodes of one scene, gives them unique IDs (class name and a counter),
/// creates nodes of registered classes by class name or scene-file tag, keeps the list of node
/// references read from files and an optional undo stack. It writes and reads scene files
/// through vtkSCNXSceneFile, which has the format.
///
/// Contracts:
/// - The scene references its nodes; a node knows its scene by a plain pointer, cleared when the
///   node leaves the scene or the scene is destroyed.
/// - Reading a file or text that cannot be parsed, has another root or another version reports
///   an error (an ErrorEvent of the scene) and returns 0 with the scene unchanged.
/// - Reading replaces the nodes of the scene; importing adds them, renaming IDs already taken:
///   the imported nodes (UpdateReferenceID) and the scene's reference list follow the new IDs.
/// - Nodes are found by ID and references added in constant time on average: the scene indexes
///   its nodes by ID and follows a node that changes its ID (vtkSCNXNode::SetID tells it).
///   Should two nodes come to hold one ID, GetNodeByID gives the first in scene order.
/// - Undo: SaveStateForUndo always counts; only with UndoFlag on does it also keep a copy of
///   every node (node list and Copy-able state), which Undo restores.
#ifndef vtkSCNXScene_h
#define vtkSCNXScene_h

#include <vtkCommand.h> // for vtkCommand::UserEvent
#include <vtkObject.h>
#include <vtkSmartPointer.h>

#include "vtkSCNXReferenceList.h"

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class vtkSCNXNode;

class vtkSCNXScene : public vtkObject
{
public:
  static vtkSCNXScene* New();
  vtkTypeMacro(vtkSCNXScene, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Raised with the node as call data.
  enum SceneEvents
  {
    NodeAddedEvent = vtkCommand::UserEvent + 6000,
    NodeRemovedEvent,
    /// After a read or import has added its nodes; no call data.
    SceneLoadedEvent
  };

  /// Adds the node (taking a reference), gives it an ID when it has none or its ID is taken,
  /// sets its scene and raises NodeAddedEvent. Returns the node, or null for a null node or
  /// one that belongs to another scene. Adding a node already in the scene changes nothing.
  vtkSCNXNode* AddNode(vtkSCNXNode* node);
  /// Takes the node out (raising NodeRemovedEvent) and drops the references it declared.
  void RemoveNode(vtkSCNXNode* node);
  /// Removes every node and reference (the references first); registered classes and the
  /// undo count stay.
  void Clear();
  int IsNodePresent(vtkSCNXNode* node);

  /// True while a read or import replaces or adds its nodes: an observer that redoes work over
  /// the whole scene on each NodeAddedEvent or NodeRemovedEvent can do it once on the
  /// SceneLoadedEvent that follows (a scene of N nodes would otherwise cost N times N).
  bool IsLoadingScene() const { return this->LoadingScene; }

  int GetNumberOfNodes();
  vtkSCNXNode* GetNthNode(int n);
  vtkSCNXNode* GetNodeByID(const char* id);

  ///@{
  /// Nodes that are of `className` or derive from it, in scene order.
  std::vector<vtkSCNXNode*> GetNodesByClass(const char* className);
  int GetNumberOfNodesByClass(const char* className);
  vtkSCNXNode* GetNthNodeByClass(int n, const char* className);
  ///@}

  /// Makes the node's class known to the scene under its tag and class name (a later
  /// registration with the same tag or class replaces the earlier one). Keeps a reference.
  void RegisterNodeClass(vtkSCNXNode* node);
  int GetNumberOfRegisteredNodeClasses();
  vtkSCNXNode* GetNthRegisteredNodeClass(int n);
  /// A new node of a registered class, or null (with an error) for an unknown class.
  vtkSmartPointer<vtkSCNXNode> CreateNodeByClass(const char* className);
  /// A new node of the class registered under a scene-file tag, or null when none is.
  vtkSmartPointer<vtkSCNXNode> CreateNodeByTag(const char* tagName);

  /// Records that `referencingNode` refers to the node with `id` (typically while reading).
  void AddReferencedNodeID(const char* id, vtkSCNXNode* referencingNode);
  int GetNumberOfReferencedNodeIDs();
  const char* GetNthReferencedID(int n);
  vtkSCNXNode* GetNthReferencingNode(int n);

  ///@{
  /// Off by default: SaveStateForUndo then only counts.
  vtkGetMacro(UndoFlag, int);
  vtkSetMacro(UndoFlag, int);
  vtkBooleanMacro(UndoFlag, int);
  ///@}

  ///@{
  /// Most states kept; the oldest go first. Default 10.
  vtkGetMacro(UndoStackLimit, int);
  vtkSetClampMacro(UndoStackLimit, int, 1, 1000);
  ///@}

  void SaveStateForUndo();
  /// Number of SaveStateForUndo calls since the scene was made.
  vtkGetMacro(NumberOfSavedStates, int);
  int GetNumberOfUndoLevels() { return static_cast<int>(this->UndoStack.size()); }
  /// Restores the last saved state; returns 0 when there is none.
  int Undo();
  void ClearUndoStack();

  ///@{
  /// Writes the whole scene; the file is replaced only once everything is written.
  int WriteToFile(const char* fileName);
  int WriteToStream(ostream& os);
  ///@}

  ///@{
  /// Replace the nodes of the scene with those of a scene file (or text).
  int ReadFromFile(const char* fileName);
  int ReadFromString(const char* text);
  ///@}

  ///@{
  /// Add the nodes of a scene file (or text) to those already in the scene.
  int ImportFromFile(const char* fileName);
  int ImportFromString(const char* text);
  ///@}

protected:
  vtkSCNXScene();
  ~vtkSCNXScene() override;

private:
  vtkSCNXScene(const vtkSCNXScene&) = delete;
  void operator=(const vtkSCNXScene&) = delete;

  struct SavedState
  {
    std::vector<vtkSmartPointer<vtkSCNXNode>> Nodes;
    std::vector<vtkSmartPointer<vtkSCNXNode>> Copies;
    std::vector<std::string> IDs;
  };

  ///@{
  /// The file builds the nodes it reads with the scene set on them, the references they declare
  /// meanwhile going to its own list, and then hands both over.
  friend class vtkSCNXSceneFile;
  void CollectReferencesInto(vtkSCNXReferenceList* pending) { this->PendingReferences = pending; }
  ///@}

  /// Replaces the scene's nodes by `read` or adds them: missing or taken IDs are made unique
  /// (renames of IDs the scene's nodes hold are followed by `read` and `references`), then
  /// NodeAddedEvent for each and SceneLoadedEvent.
  void AddNodesRead(const std::vector<vtkSmartPointer<vtkSCNXNode>>& read,
    vtkSCNXReferenceList references, bool replace);

  /// A node of the scene tells it of its new ID.
  friend class vtkSCNXNode;
  void NodeIDChanged(vtkSCNXNode* node, const char* previousID);
  void Index(vtkSCNXNode* node);
  void Unindex(vtkSCNXNode* node, const char* id);

  std::string GenerateUniqueID(
    const char* className, const std::unordered_set<std::string>& avoid);
  vtkSCNXNode* FindRegisteredClass(const char* className);

  std::vector<vtkSmartPointer<vtkSCNXNode>> Nodes;
  std::vector<vtkSmartPointer<vtkSCNXNode>> RegisteredNodeClasses;
  std::unordered_set<vtkSCNXNode*> Members;
  /// Keys are views of the nodes' own ID text, which SetID keeps alive until it has told us.
  std::unordered_multimap<std::string_view, vtkSCNXNode*> NodesByID;
  vtkSCNXReferenceList References;
  /// While a file is read, references go to its list.
  vtkSCNXReferenceList* PendingReferences = nullptr;
  bool LoadingScene = false;
  std::map<std::string, int> IDCounters;
  std::deque<SavedState> UndoStack;
  int UndoFlag = 0;
  int UndoStackLimit = 10;
  int NumberOfSavedStates = 0;
};

#endif
