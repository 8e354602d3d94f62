/*
 * Keeps the nodes in an ordered list, Nodes, with two indexes beside it: Members by pointer and
 * NodesByID by ID text. Adding, removing, renaming and loading nodes must change the list and
 * indexes together, since lookups trust the indexes. New nodes come from registered prototypes,
 * found by class name or tag. Reading and importing go through a short-lived vtkSCNXSceneFile and
 * end in AddNodesRead, which settles IDs and references before it raises events. Undo puts saved
 * state back into the original node objects.
 */
#include "vtkSCNXScene.h"

#include "vtkSCNXFiducialListNode.h"
#include "vtkSCNXLinearTransformNode.h"
#include "vtkSCNXNode.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXSceneFile.h"
#include "vtkSCNXSelectionNode.h"
#include "vtkSCNXSliceNode.h"
#include "vtkSCNXVolumeArchetypeStorageNode.h"

#include <vtkIndent.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>

#include <algorithm>
#include <cstring>

vtkObjectFactoryNewMacro(vtkSCNXScene);

// Each vtkNew here is a temporary that ends with its statement; the prototype lives on through the
// reference RegisterNodeClass keeps.
vtkSCNXScene::vtkSCNXScene()
{
  // The host's own node classes; modules register theirs.
  this->RegisterNodeClass(vtkNew<vtkSCNXLinearTransformNode>());
  this->RegisterNodeClass(vtkNew<vtkSCNXFiducialListNode>());
  this->RegisterNodeClass(vtkNew<vtkSCNXSliceNode>());
  this->RegisterNodeClass(vtkNew<vtkSCNXSelectionNode>());
  this->RegisterNodeClass(vtkNew<vtkSCNXScalarVolumeNode>());
  this->RegisterNodeClass(vtkNew<vtkSCNXScalarVolumeDisplayNode>());
  this->RegisterNodeClass(vtkNew<vtkSCNXVolumeArchetypeStorageNode>());
}

vtkSCNXScene::~vtkSCNXScene()
{
  // A node that others still reference outlives the scene, so its back pointer must go. This
  // bypasses RemoveNode, and no NodeRemovedEvent is raised.
  for (auto& node : this->Nodes)
  {
    node->SetScene(nullptr);
  }
}

vtkSCNXNode* vtkSCNXScene::AddNode(vtkSCNXNode* node)
{
  if (!node)
  {
    vtkErrorMacro("AddNode: no node given");
    return nullptr;
  }
  if (this->IsNodePresent(node))
  {
    return node;
  }
  vtkSCNXScene* other = node->GetScene();
  // The scene pointer alone does not decide: a node that points to another scene without being in
  // its list is accepted.
  if (other && other != this && other->IsNodePresent(node))
  {
    vtkErrorMacro("AddNode: node " << (node->GetID() ? node->GetID() : "(no ID)")
                                   << " belongs to another scene");
    return nullptr;
  }
  const char* id = node->GetID();
  if (!id || !*id || this->GetNodeByID(id))
  {
    node->SetID(this->GenerateUniqueID(node->GetClassName(), {}).c_str());
  }
  // The ID is settled before Index, because the index key is a view of the node's ID text. The
  // event comes last, so observers can already find the node by ID and ask it for its scene.
  this->Nodes.emplace_back(node);
  this->Index(node);
  node->SetScene(this);
  this->InvokeEvent(NodeAddedEvent, node);
  this->Modified();
  return node;
}

void vtkSCNXScene::RemoveNode(vtkSCNXNode* node)
{
  // Covers null too, for which IsNodePresent returns 0.
  if (!this->IsNodePresent(node))
  {
    return;
  }
  // Keep the node alive while observers hear of its removal.
  vtkSmartPointer<vtkSCNXNode> keep = node;
  // From the back: Clear removes the last node, and newer nodes go sooner than old ones.
  auto it = std::find(this->Nodes.rbegin(), this->Nodes.rend(), node);
  // A reverse iterator's base() is one past its element. With nodes A, B, C and C to go, it.base()
  // is the end of the list and std::next(it).base() is C itself.
  this->Nodes.erase(std::next(it).base());
  this->Unindex(node, node->GetID());
  this->References.RemoveReferencesOf(node);
  node->SetScene(nullptr);
  this->InvokeEvent(NodeRemovedEvent, node);
  this->Modified();
}

void vtkSCNXScene::Clear()
{
  // The references first: dropping each node's own would take time in the list's length.
  this->References.Clear();
  // Relies on each entry of Nodes being in Members as well: RemoveNode ignores a node that is not,
  // and the loop would then not end.
  while (!this->Nodes.empty())
  {
    this->RemoveNode(this->Nodes.back());
  }
}

int vtkSCNXScene::IsNodePresent(vtkSCNXNode* node)
{
  return node && this->Members.count(node) ? 1 : 0;
}

// A node without an ID goes into Members only, so it is present but cannot be found by ID.
void vtkSCNXScene::Index(vtkSCNXNode* node)
{
  this->Members.insert(node);
  if (node->GetID() && *node->GetID())
  {
    this->NodesByID.emplace(node->GetID(), node);
  }
}

void vtkSCNXScene::Unindex(vtkSCNXNode* node, const char* id)
{
  this->Members.erase(node);
  if (!id || !*id)
  {
    return;
  }
  // Several nodes may share the ID, so only this node's entry is erased. The search compares the
  // text behind the keys, which must therefore still be alive.
  const auto range = this->NodesByID.equal_range(id);
  for (auto it = range.first; it != range.second; ++it)
  {
    if (it->second == node)
    {
      this->NodesByID.erase(it);
      return;
    }
  }
}

void vtkSCNXScene::NodeIDChanged(vtkSCNXNode* node, const char* previousID)
{
  if (this->IsNodePresent(node))
  {
    // The node already has its new ID here, so its old entry can only be found under previousID.
    this->Unindex(node, previousID);
    this->Index(node);
  }
}

int vtkSCNXScene::GetNumberOfNodes()
{
  return static_cast<int>(this->Nodes.size());
}

vtkSCNXNode* vtkSCNXScene::GetNthNode(int n)
{
  if (n < 0 || n >= this->GetNumberOfNodes())
  {
    return nullptr;
  }
  return this->Nodes[n];
}

vtkSCNXNode* vtkSCNXScene::GetNodeByID(const char* id)
{
  if (!id || !*id)
  {
    return nullptr;
  }
  const auto range = this->NodesByID.equal_range(id);
  if (range.first == range.second)
  {
    return nullptr;
  }
  // The usual case, one holder of the ID, is answered without walking the scene.
  if (std::next(range.first) == range.second)
  {
    return range.first->second;
  }
  // Nodes that set one ID on themselves: the first in scene order, as a search would find.
  for (auto& node : this->Nodes)
  {
    if (node->GetID() && !strcmp(node->GetID(), id))
    {
      return node;
    }
  }
  return nullptr;
}

std::vector<vtkSCNXNode*> vtkSCNXScene::GetNodesByClass(const char* className)
{
  std::vector<vtkSCNXNode*> found;
  if (className)
  {
    for (auto& node : this->Nodes)
    {
      if (node->IsA(className))
      {
        found.push_back(node);
      }
    }
  }
  return found;
}

int vtkSCNXScene::GetNumberOfNodesByClass(const char* className)
{
  return static_cast<int>(this->GetNodesByClass(className).size());
}

vtkSCNXNode* vtkSCNXScene::GetNthNodeByClass(int n, const char* className)
{
  // Each call searches the whole scene again; a caller that wants all matches does better with one
  // GetNodesByClass.
  const std::vector<vtkSCNXNode*> found = this->GetNodesByClass(className);
  if (n < 0 || n >= static_cast<int>(found.size()))
  {
    return nullptr;
  }
  return found[n];
}

std::string vtkSCNXScene::GenerateUniqueID(
  const char* className, const std::unordered_set<std::string>& avoid)
{
  int& counter = this->IDCounters[className];
  std::string id;
  do
  {
    // The first ID for class vtkSCNXSliceNode is "vtkSCNXSliceNode1". If the scene holds that one
    // and `avoid` has "vtkSCNXSliceNode2", the result is "vtkSCNXSliceNode3". The counter only
    // goes up here and Clear leaves it alone.
    id = std::string(className) + std::to_string(++counter);
  } while (this->GetNodeByID(id.c_str()) || avoid.count(id));
  return id;
}

void vtkSCNXScene::RegisterNodeClass(vtkSCNXNode* node)
{
  if (!node)
  {
    vtkErrorMacro("RegisterNodeClass: no node given");
    return;
  }
  const char* tag = node->GetNodeTagName();
  if (!vtkSCNXSceneFile::IsTagName(tag))
  {
    vtkErrorMacro("RegisterNodeClass: " << node->GetClassName() << " has no valid tag name");
    return;
  }
  auto& classes = this->RegisteredNodeClasses;
  // One registration can displace two: with class X under tag a and class Y under tag b,
  // registering X under tag b drops both. Tags and class names thus stay unique, and lookups may
  // stop at the first match.
  classes.erase(std::remove_if(classes.begin(), classes.end(),
                  [node, tag](const vtkSmartPointer<vtkSCNXNode>& c) {
                    return !strcmp(c->GetNodeTagName(), tag) ||
                      !strcmp(c->GetClassName(), node->GetClassName());
                  }),
    classes.end());
  classes.emplace_back(node);
}

int vtkSCNXScene::GetNumberOfRegisteredNodeClasses()
{
  return static_cast<int>(this->RegisteredNodeClasses.size());
}

vtkSCNXNode* vtkSCNXScene::GetNthRegisteredNodeClass(int n)
{
  if (n < 0 || n >= this->GetNumberOfRegisteredNodeClasses())
  {
    return nullptr;
  }
  return this->RegisteredNodeClasses[n];
}

vtkSCNXNode* vtkSCNXScene::FindRegisteredClass(const char* className)
{
  for (auto& prototype : this->RegisteredNodeClasses)
  {
    if (className && !strcmp(prototype->GetClassName(), className))
    {
      return prototype;
    }
  }
  return nullptr;
}

vtkSmartPointer<vtkSCNXNode> vtkSCNXScene::CreateNodeByClass(const char* className)
{
  vtkSCNXNode* prototype = this->FindRegisteredClass(className);
  if (!prototype)
  {
    vtkErrorMacro("CreateNodeByClass: class " << (className ? className : "(null)")
                                              << " is not registered with the scene");
    return nullptr;
  }
  // CreateNodeInstance returns a reference the caller owns; Take adopts it without adding another,
  // which would leak the node.
  return vtkSmartPointer<vtkSCNXNode>::Take(prototype->CreateNodeInstance());
}

vtkSmartPointer<vtkSCNXNode> vtkSCNXScene::CreateNodeByTag(const char* tagName)
{
  for (auto& prototype : this->RegisteredNodeClasses)
  {
    if (tagName && !strcmp(prototype->GetNodeTagName(), tagName))
    {
      return vtkSmartPointer<vtkSCNXNode>::Take(prototype->CreateNodeInstance());
    }
  }
  // An unknown tag raises no error here, unlike an unknown class in CreateNodeByClass; the caller
  // has to check for null.
  return nullptr;
}

void vtkSCNXScene::AddReferencedNodeID(const char* id, vtkSCNXNode* referencingNode)
{
  if (!id || !referencingNode)
  {
    return;
  }
  // References that go to the pending list do not show in the GetNth methods below, which read
  // References, until AddNodesRead appends them.
  vtkSCNXReferenceList& list =
    this->PendingReferences ? *this->PendingReferences : this->References;
  list.Add(id, referencingNode);
}

int vtkSCNXScene::GetNumberOfReferencedNodeIDs()
{
  return static_cast<int>(this->References.Size());
}

const char* vtkSCNXScene::GetNthReferencedID(int n)
{
  if (n < 0 || n >= this->GetNumberOfReferencedNodeIDs())
  {
    return nullptr;
  }
  // Points into the list's own string, so use or copy it before the references change.
  return this->References[n].ID.c_str();
}

vtkSCNXNode* vtkSCNXScene::GetNthReferencingNode(int n)
{
  if (n < 0 || n >= this->GetNumberOfReferencedNodeIDs())
  {
    return nullptr;
  }
  return this->References[n].Node;
}

void vtkSCNXScene::SaveStateForUndo()
{
  ++this->NumberOfSavedStates;
  if (!this->UndoFlag)
  {
    return;
  }
  SavedState state;
  for (auto& node : this->Nodes)
  {
    auto copy = vtkSmartPointer<vtkSCNXNode>::Take(node->CreateNodeInstance());
    copy->Copy(node);
    // The original is kept beside its copy, so Undo can restore the same object and pointers held
    // elsewhere stay valid.
    state.Nodes.push_back(node);
    state.Copies.push_back(copy);
    state.IDs.emplace_back(node->GetID() ? node->GetID() : "");
  }
  this->UndoStack.push_back(std::move(state));
  // With a limit of 10 the eleventh state pushes out the first. A lowered limit takes effect at
  // the next save.
  while (static_cast<int>(this->UndoStack.size()) > this->UndoStackLimit)
  {
    this->UndoStack.pop_front();
  }
}

int vtkSCNXScene::Undo()
{
  if (this->UndoStack.empty())
  {
    return 0;
  }
  SavedState state = std::move(this->UndoStack.back());
  this->UndoStack.pop_back();

  // A copy, because RemoveNode changes Nodes during the loop.
  const std::vector<vtkSmartPointer<vtkSCNXNode>> current = this->Nodes;
  const std::unordered_set<vtkSCNXNode*> saved(state.Nodes.begin(), state.Nodes.end());
  for (auto& node : current)
  {
    if (!saved.count(node))
    {
      this->RemoveNode(node);
    }
  }
  for (size_t i = 0; i < state.Nodes.size(); ++i)
  {
    vtkSCNXNode* node = state.Nodes[i];
    if (!this->IsNodePresent(node))
    {
      // The saved ID goes on first; AddNode replaces it only if it is empty or another node holds
      // it.
      node->SetID(state.IDs[i].empty() ? nullptr : state.IDs[i].c_str());
      this->AddNode(node);
    }
    node->Copy(state.Copies[i]);
  }
  // AddNode appends, so the saved order is put back: of A, B, C with B removed since, the loop
  // leaves A, C, B. The indexes hold the same nodes and need no change.
  this->Nodes = state.Nodes;
  this->Modified();
  return 1;
}

void vtkSCNXScene::ClearUndoStack()
{
  this->UndoStack.clear();
}

namespace
{
// A new file object for each call; the returned pointer keeps it alive until the call made on it
// has finished.
vtkSmartPointer<vtkSCNXSceneFile> FileOf(vtkSCNXScene* scene)
{
  auto file = vtkSmartPointer<vtkSCNXSceneFile>::New();
  file->SetScene(scene);
  return file;
}
}

int vtkSCNXScene::WriteToStream(ostream& os)
{
  return FileOf(this)->WriteToStream(os);
}

int vtkSCNXScene::WriteToFile(const char* fileName)
{
  return FileOf(this)->WriteToFile(fileName);
}

int vtkSCNXScene::ReadFromFile(const char* fileName)
{
  return FileOf(this)->ReadFromFile(fileName);
}

int vtkSCNXScene::ReadFromString(const char* text)
{
  return FileOf(this)->ReadFromString(text);
}

int vtkSCNXScene::ImportFromFile(const char* fileName)
{
  return FileOf(this)->ImportFromFile(fileName);
}

int vtkSCNXScene::ImportFromString(const char* text)
{
  return FileOf(this)->ImportFromString(text);
}

void vtkSCNXScene::AddNodesRead(const std::vector<vtkSmartPointer<vtkSCNXNode>>& read,
  vtkSCNXReferenceList references, bool replace)
{
  this->LoadingScene = true;
  if (replace)
  {
    this->Clear();
  }
  // Taken after Clear, so it is empty when replacing and no rename is recorded then.
  const std::unordered_set<vtkSCNXNode*> inScene(this->Nodes.begin(), this->Nodes.end());
  // Every ID of the file, gathered when a first node needs a new one: most files need none.
  std::unordered_set<std::string> fileIDs;
  bool fileIDsGathered = false;

  // Give IDs that are missing or taken new ones, avoiding every ID of the file; only a clash
  // with a node already in the scene is a rename the file's references must follow.
  std::unordered_map<std::string, std::string> renames;
  for (auto& node : read)
  {
    const char* id = node->GetID();
    vtkSCNXNode* holder = this->GetNodeByID(id);
    if (!id || !*id || holder)
    {
      if (!fileIDsGathered)
      {
        // Runs before the first SetID of this loop, so it gathers the IDs as the file gave them.
        for (auto& other : read)
        {
          if (other->GetID())
          {
            fileIDs.insert(other->GetID());
          }
        }
        fileIDsGathered = true;
      }
      const std::string newID = this->GenerateUniqueID(node->GetClassName(), fileIDs);
      // If the scene holds "A" and the file does too, references to "A" in the file follow the new
      // ID. If only two nodes of the file share "A", the first keeps it, the second gets a new ID,
      // and references stay with the first.
      if (holder && inScene.count(holder))
      {
        renames.emplace(id, newID);
      }
      node->SetID(newID.c_str());
    }
    this->Nodes.push_back(node);
    this->Index(node);
  }
  // The order of the renames does not matter: new IDs avoid every ID of the file, so none is the
  // old ID of another rename.
  for (const auto& rename : renames)
  {
    for (auto& node : read)
    {
      node->UpdateReferenceID(rename.first.c_str(), rename.second.c_str());
    }
  }
  references.RenameIDs(renames);
  this->References.Append(std::move(references));

  // Events wait until all nodes and references are in place, so an observer of the first one can
  // already look up the others.
  for (auto& node : read)
  {
    this->InvokeEvent(NodeAddedEvent, node.GetPointer());
  }
  // Cleared before SceneLoadedEvent, so that observers doing their postponed work there no longer
  // see a load in progress.
  this->LoadingScene = false;
  this->InvokeEvent(SceneLoadedEvent);
  this->Modified();
}

void vtkSCNXScene::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "NumberOfNodes: " << this->Nodes.size() << "\n";
  for (auto& node : this->Nodes)
  {
    os << indent.GetNextIndent() << (node->GetID() ? node->GetID() : "(no ID)") << " ("
       << node->GetClassName() << ")\n";
  }
  os << indent << "RegisteredNodeClasses: " << this->RegisteredNodeClasses.size() << "\n";
  os << indent << "ReferencedNodeIDs: " << this->References.Size() << "\n";
  os << indent << "UndoFlag: " << this->UndoFlag << "\n";
  os << indent << "UndoStackLimit: " << this->UndoStackLimit << "\n";
  // Counts every SaveStateForUndo call, so it can exceed the undo levels still on the stack.
  os << indent << "NumberOfSavedStates: " << this->NumberOfSavedStates << "\n";
  os << indent << "UndoLevels: " << this->UndoStack.size() << "\n";
}
