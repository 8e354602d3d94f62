#include "vtkSCNXScene.h"

#include "vtkSCNXFiducialListNode.h"
#include "vtkSCNXLinearTransformNode.h"
#include "vtkSCNXNode.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXSelectionNode.h"
#include "vtkSCNXSliceNode.h"
#include "vtkSCNXVolumeArchetypeStorageNode.h"

#include <vtkCallbackCommand.h>
#include <vtkIndent.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkXMLDataElement.h>
#include <vtkXMLDataParser.h>
#include <vtksys/SystemTools.hxx>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{
const char* const RootTag = "SCNX";
const char* const FileVersion = "1";

bool IsXMLName(const char* name)
{
  if (!name || !*name)
  {
    return false;
  }
  const auto isLetter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  };
  if (!isLetter(name[0]))
  {
    return false;
  }
  for (const char* c = name + 1; *c; ++c)
  {
    if (!isLetter(*c) && !(*c >= '0' && *c <= '9') && *c != '-' && *c != '.')
    {
      return false;
    }
  }
  return true;
}

// Collects what the XML parser reports so that the scene can give one message of its own.
void KeepErrorText(vtkObject*, unsigned long, void* clientData, void* callData)
{
  auto* text = static_cast<std::string*>(clientData);
  if (callData && text->empty())
  {
    *text = static_cast<const char*>(callData);
    // Drop the parser's own location prefix; the scene's message says where.
    const std::string::size_type colon = text->rfind("): ");
    if (colon != std::string::npos)
    {
      *text = text->substr(colon + 3);
    }
    while (!text->empty() && (text->back() == '\n' || text->back() == ' '))
    {
      text->pop_back();
    }
  }
}
}

vtkObjectFactoryNewMacro(vtkSCNXScene);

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
  this->Nodes.emplace_back(node);
  node->SetScene(this);
  this->InvokeEvent(NodeAddedEvent, node);
  this->Modified();
  return node;
}

void vtkSCNXScene::RemoveNode(vtkSCNXNode* node)
{
  auto it = std::find(this->Nodes.begin(), this->Nodes.end(), node);
  if (!node || it == this->Nodes.end())
  {
    return;
  }
  // Keep the node alive while observers hear of its removal.
  vtkSmartPointer<vtkSCNXNode> keep = node;
  this->Nodes.erase(it);
  this->References.erase(std::remove_if(this->References.begin(), this->References.end(),
                           [node](const Reference& r) { return r.Node == node; }),
    this->References.end());
  node->SetScene(nullptr);
  this->InvokeEvent(NodeRemovedEvent, node);
  this->Modified();
}

void vtkSCNXScene::Clear()
{
  while (!this->Nodes.empty())
  {
    this->RemoveNode(this->Nodes.back());
  }
  this->References.clear();
}

int vtkSCNXScene::IsNodePresent(vtkSCNXNode* node)
{
  return node && std::find(this->Nodes.begin(), this->Nodes.end(), node) != this->Nodes.end();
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
  if (!id)
  {
    return nullptr;
  }
  // A linear search: nodes may change their own ID, so no index can go stale.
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
  const std::vector<vtkSCNXNode*> found = this->GetNodesByClass(className);
  if (n < 0 || n >= static_cast<int>(found.size()))
  {
    return nullptr;
  }
  return found[n];
}

std::string vtkSCNXScene::GenerateUniqueID(
  const char* className, const std::set<std::string>& avoid)
{
  int& counter = this->IDCounters[className];
  std::string id;
  do
  {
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
  if (!IsXMLName(tag))
  {
    vtkErrorMacro("RegisterNodeClass: " << node->GetClassName() << " has no valid tag name");
    return;
  }
  auto& classes = this->RegisteredNodeClasses;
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
  return nullptr;
}

void vtkSCNXScene::AddReferencedNodeID(const char* id, vtkSCNXNode* referencingNode)
{
  if (!id || !referencingNode)
  {
    return;
  }
  std::vector<Reference>& list =
    this->PendingReferences ? *this->PendingReferences : this->References;
  for (const Reference& r : list)
  {
    if (r.Node == referencingNode && r.ID == id)
    {
      return;
    }
  }
  list.push_back({ id, referencingNode });
}

int vtkSCNXScene::GetNumberOfReferencedNodeIDs()
{
  return static_cast<int>(this->References.size());
}

const char* vtkSCNXScene::GetNthReferencedID(int n)
{
  if (n < 0 || n >= this->GetNumberOfReferencedNodeIDs())
  {
    return nullptr;
  }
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
    state.Nodes.push_back(node);
    state.Copies.push_back(copy);
    state.IDs.emplace_back(node->GetID() ? node->GetID() : "");
  }
  this->UndoStack.push_back(std::move(state));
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

  const std::vector<vtkSmartPointer<vtkSCNXNode>> current = this->Nodes;
  for (auto& node : current)
  {
    if (std::find(state.Nodes.begin(), state.Nodes.end(), node) == state.Nodes.end())
    {
      this->RemoveNode(node);
    }
  }
  for (size_t i = 0; i < state.Nodes.size(); ++i)
  {
    vtkSCNXNode* node = state.Nodes[i];
    if (!this->IsNodePresent(node))
    {
      node->SetID(state.IDs[i].empty() ? nullptr : state.IDs[i].c_str());
      this->AddNode(node);
    }
    node->Copy(state.Copies[i]);
  }
  this->Nodes = state.Nodes;
  this->Modified();
  return 1;
}

void vtkSCNXScene::ClearUndoStack()
{
  this->UndoStack.clear();
}

int vtkSCNXScene::WriteToStream(ostream& os)
{
  for (auto& node : this->Nodes)
  {
    if (!IsXMLName(node->GetNodeTagName()))
    {
      vtkErrorMacro("Cannot write the scene: node " << node->GetID() << " ("
                                                    << node->GetClassName()
                                                    << ") has no valid tag name");
      return 0;
    }
  }
  os << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  os << "<" << RootTag << " version=\"" << FileVersion << "\">\n";
  for (auto& node : this->Nodes)
  {
    os << vtkIndent(2) << "<" << node->GetNodeTagName() << "\n";
    node->WriteXML(os, 4);
    os << vtkIndent(2) << "/>\n";
  }
  os << "</" << RootTag << ">\n";
  if (!os.good())
  {
    vtkErrorMacro("Cannot write the scene: the output stream failed");
    return 0;
  }
  return 1;
}

int vtkSCNXScene::WriteToFile(const char* fileName)
{
  if (!fileName || !*fileName)
  {
    vtkErrorMacro("WriteToFile: no file name given");
    return 0;
  }
  // Write beside the target and rename, so that a failed write keeps the old file.
  const std::string partial = std::string(fileName) + ".partial";
  {
    std::ofstream out(partial.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
    if (!out)
    {
      vtkErrorMacro("WriteToFile: cannot open " << partial << " for writing");
      return 0;
    }
    if (!this->WriteToStream(out))
    {
      out.close();
      std::remove(partial.c_str());
      return 0;
    }
    out.close();
    if (out.fail())
    {
      std::remove(partial.c_str());
      vtkErrorMacro("WriteToFile: writing " << partial << " failed");
      return 0;
    }
  }
  if (std::rename(partial.c_str(), fileName) != 0)
  {
    std::remove(partial.c_str());
    vtkErrorMacro("WriteToFile: cannot replace " << fileName);
    return 0;
  }
  return 1;
}

int vtkSCNXScene::ReadFromFile(const char* fileName)
{
  return this->ParseAndLoad(fileName, nullptr, true);
}

int vtkSCNXScene::ReadFromString(const char* text)
{
  return this->ParseAndLoad(nullptr, text, true);
}

int vtkSCNXScene::ImportFromFile(const char* fileName)
{
  return this->ParseAndLoad(fileName, nullptr, false);
}

int vtkSCNXScene::ImportFromString(const char* text)
{
  return this->ParseAndLoad(nullptr, text, false);
}

int vtkSCNXScene::ParseAndLoad(const char* fileName, const char* text, bool replace)
{
  const std::string source = fileName ? std::string("scene file ") + fileName : "scene text";
  std::ifstream file;
  std::istringstream textStream;
  std::istream* in = &textStream;
  if (fileName)
  {
    if (!*fileName || !vtksys::SystemTools::FileExists(fileName, true))
    {
      vtkErrorMacro("Cannot read " << source << ": no such file");
      return 0;
    }
    file.open(fileName, std::ios::in | std::ios::binary);
    if (!file)
    {
      vtkErrorMacro("Cannot read " << source << ": it cannot be opened");
      return 0;
    }
    in = &file;
  }
  else if (text)
  {
    textStream.str(text);
  }
  else
  {
    vtkErrorMacro("Cannot read the scene: no file name or text given");
    return 0;
  }

  std::string parserError;
  vtkNew<vtkCallbackCommand> keepError;
  keepError->SetCallback(KeepErrorText);
  keepError->SetClientData(&parserError);
  vtkNew<vtkXMLDataParser> parser;
  parser->AddObserver(vtkCommand::ErrorEvent, keepError);
  parser->AddObserver(vtkCommand::WarningEvent, keepError);
  parser->SetStream(in);
  if (!parser->Parse() || !parser->GetRootElement())
  {
    vtkErrorMacro("Cannot read " << source << ": it is not well-formed XML"
                                 << (parserError.empty() ? "" : " (") << parserError
                                 << (parserError.empty() ? "" : ")"));
    return 0;
  }
  vtkXMLDataElement* root = parser->GetRootElement();
  if (!root->GetName() || strcmp(root->GetName(), RootTag) != 0)
  {
    vtkErrorMacro("Cannot read " << source << ": its root element is <"
                                 << (root->GetName() ? root->GetName() : "") << ">, not <"
                                 << RootTag << ">");
    return 0;
  }
  const char* version = root->GetAttribute("version");
  if (!version || strcmp(version, FileVersion) != 0)
  {
    vtkErrorMacro("Cannot read " << source << ": scene file version "
                                 << (version ? version : "(missing)")
                                 << " is not supported (expected " << FileVersion << ")");
    return 0;
  }
  return this->Load(root, replace);
}

int vtkSCNXScene::Load(vtkXMLDataElement* root, bool replace)
{
  // Build every node before touching the scene, so that nothing half-read lands in it.
  std::vector<vtkSmartPointer<vtkSCNXNode>> read;
  std::vector<Reference> pending;
  this->PendingReferences = &pending;
  for (int i = 0; i < root->GetNumberOfNestedElements(); ++i)
  {
    vtkXMLDataElement* element = root->GetNestedElement(i);
    vtkSmartPointer<vtkSCNXNode> node = this->CreateNodeByTag(element->GetName());
    if (!node)
    {
      vtkWarningMacro("Skipping scene element <" << element->GetName()
                                                 << ">: no node class is registered for it");
      continue;
    }
    std::vector<const char*> atts;
    for (int a = 0; a < element->GetNumberOfAttributes(); ++a)
    {
      atts.push_back(element->GetAttributeName(a));
      atts.push_back(element->GetAttributeValue(a));
    }
    atts.push_back(nullptr);
    node->SetScene(this);
    node->ReadXMLAttributes(atts.data());
    read.push_back(node);
  }
  this->PendingReferences = nullptr;

  if (replace)
  {
    this->Clear();
  }
  const std::vector<vtkSmartPointer<vtkSCNXNode>> existing = this->Nodes;
  std::set<std::string> fileIDs;
  for (auto& node : read)
  {
    if (node->GetID())
    {
      fileIDs.insert(node->GetID());
    }
  }

  // Give IDs that are missing or taken new ones, avoiding every ID of the file; only a clash
  // with a node already in the scene is a rename the file's references must follow.
  std::vector<std::pair<std::string, std::string>> renames;
  for (auto& node : read)
  {
    const char* id = node->GetID();
    vtkSCNXNode* holder = this->GetNodeByID(id);
    if (!id || !*id || holder)
    {
      const std::string newID = this->GenerateUniqueID(node->GetClassName(), fileIDs);
      const bool clashWithScene = holder &&
        std::find(existing.begin(), existing.end(), holder) != existing.end();
      if (clashWithScene)
      {
        renames.emplace_back(id, newID);
      }
      node->SetID(newID.c_str());
    }
    this->Nodes.push_back(node);
  }
  for (const auto& rename : renames)
  {
    for (auto& node : read)
    {
      node->UpdateReferenceID(rename.first.c_str(), rename.second.c_str());
    }
    for (Reference& r : pending)
    {
      if (r.ID == rename.first)
      {
        r.ID = rename.second;
      }
    }
  }
  this->References.insert(this->References.end(), pending.begin(), pending.end());

  for (auto& node : read)
  {
    this->InvokeEvent(NodeAddedEvent, node.GetPointer());
  }
  this->InvokeEvent(SceneLoadedEvent);
  this->Modified();
  return 1;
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
  os << indent << "ReferencedNodeIDs: " << this->References.size() << "\n";
  os << indent << "UndoFlag: " << this->UndoFlag << "\n";
  os << indent << "UndoStackLimit: " << this->UndoStackLimit << "\n";
  os << indent << "NumberOfSavedStates: " << this->NumberOfSavedStates << "\n";
  os << indent << "UndoLevels: " << this->UndoStack.size() << "\n";
}
