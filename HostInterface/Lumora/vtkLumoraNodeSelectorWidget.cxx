/*
 * Offers the scene's nodes of one class in a menu button and keeps track of the selected one.
 * UpdateMenu rebuilds the menu together with Entries, whose positions match the menu items, and
 * ShowSelection then marks the item that fits the state. One command receives both menu picks and
 * scene events: a pick goes through MenuPicked to PickNode or ProcessNewNodeCommand, which raise
 * NodeSelectedEvent, while a scene change rebuilds the menu. Selected and PendingNewClass are not
 * set together, so the state is a node, a node still to be created, or none.
 */
#include "vtkLumoraNodeSelectorWidget.h"

#include "vtkKWMenu.h"
#include "vtkKWMenuButton.h"
#include "vtkLumoraApplication.h"
#include "vtkSCNXNode.h"
#include "vtkSCNXScene.h"

#include <vtkCallbackCommand.h>
#include <vtkObjectFactory.h>

#include <algorithm>
#include <set>

vtkObjectFactoryNewMacro(vtkLumoraNodeSelectorWidget);

namespace
{
// Plain pointers that own nothing: the constructor adds the selector and the destructor takes it
// out, so FindSelectorByLabel meets live objects, in order of construction.
std::vector<vtkLumoraNodeSelectorWidget*>& LiveSelectors()
{
  static std::vector<vtkLumoraNodeSelectorWidget*> selectors;
  return selectors;
}

// Strips trailing colons and spaces, so "Volume: " and "Volume" compare equal.
std::string WithoutColon(const std::string& text)
{
  std::string value = text;
  while (!value.empty() && (value.back() == ':' || value.back() == ' '))
  {
    value.pop_back();
  }
  return value;
}

const char* const NoneLabel = "None";
}

vtkLumoraNodeSelectorWidget::vtkLumoraNodeSelectorWidget()
  : Command(vtkSmartPointer<vtkCallbackCommand>::New())
{
  this->Command->SetClientData(this);
  this->Command->SetCallback(&vtkLumoraNodeSelectorWidget::Callback);
  this->GetWidget()->GetMenu()->AddObserver(vtkKWMenu::MenuItemInvokedEvent, this->Command);
  LiveSelectors().push_back(this);
}

vtkLumoraNodeSelectorWidget::~vtkLumoraNodeSelectorWidget()
{
  auto& live = LiveSelectors();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  // Takes the command off the scene, since its client data is this object and a later scene event
  // would call into freed memory.
  this->SetSCNXScene(nullptr);
  this->GetWidget()->GetMenu()->RemoveObserver(this->Command);
}

void vtkLumoraNodeSelectorWidget::CreateWidget()
{
  this->Superclass::CreateWidget();
  // UpdateMenu adds no items before the menu exists, so a class, scene or option set earlier
  // reaches the menu here.
  this->UpdateMenu();
}

void vtkLumoraNodeSelectorWidget::SetNodeClass(const char* className, const char* attributeName,
  const char* attributeValue, const char* nodeName)
{
  if (attributeName && *attributeName)
  {
    vtkErrorMacro("SetNodeClass: scene nodes have no attributes to filter on ("
      << attributeName << "=" << (attributeValue ? attributeValue : "") << ")");
    return;
  }
  this->NodeClass = className ? className : "";
  this->NewNodeName = nodeName ? nodeName : "";
  this->UpdateMenu();
  this->Modified();
}

void vtkLumoraNodeSelectorWidget::SetSCNXScene(vtkSCNXScene* scene)
{
  if (scene == this->SCNXScene)
  {
    return;
  }
  if (this->SCNXScene)
  {
    this->SCNXScene->RemoveObserver(this->Command);
  }
  this->SCNXScene = scene;
  if (scene)
  {
    scene->AddObserver(vtkSCNXScene::NodeAddedEvent, this->Command);
    scene->AddObserver(vtkSCNXScene::NodeRemovedEvent, this->Command);
    scene->AddObserver(vtkSCNXScene::SceneLoadedEvent, this->Command);
  }
  // A selection survives a change of scene only when the new scene holds the same node.
  if (this->Selected && (!scene || !scene->IsNodePresent(this->Selected)))
  {
    this->Selected = nullptr;
  }
  this->UpdateMenu();
  this->Modified();
}

vtkSCNXScene* vtkLumoraNodeSelectorWidget::GetSCNXScene()
{
  return this->SCNXScene;
}

void vtkLumoraNodeSelectorWidget::UpdateMenu()
{
  this->Entries.clear();
  vtkKWMenu* menu = this->GetWidget()->GetMenu();
  if (!menu->IsCreated())
  {
    return;
  }
  menu->DeleteAllItems();
  if (this->SCNXScene && !this->NodeClass.empty())
  {
    for (vtkSCNXNode* node : this->SCNXScene->GetNodesByClass(this->NodeClass.c_str()))
    {
      // Entries find their node again by ID, so a node without one cannot be offered.
      if ((node->GetHideFromEditors() && !this->ShowHidden) || !node->GetID())
      {
        continue;
      }
      menu->AddRadioButton(node->GetName() ? node->GetName() : node->GetID());
      // Each item is added along with its entry to keep the indices equal: with two nodes and both
      // extra choices enabled, 0 and 1 are the nodes, 2 creates a node and 3 is None.
      this->Entries.push_back({ EntryNode, node->GetID() });
    }
  }
  if (this->NewNodeEnabled && !this->NodeClass.empty())
  {
    const std::string name = this->NewNodeName.empty() ? this->NodeClass : this->NewNodeName;
    menu->AddRadioButton(("Create New " + name).c_str());
    this->Entries.push_back({ EntryNew, std::string() });
  }
  if (this->NoneEnabled)
  {
    menu->AddRadioButton(NoneLabel);
    this->Entries.push_back({ EntryNone, std::string() });
  }
  this->ShowSelection();
}

void vtkLumoraNodeSelectorWidget::ShowSelection()
{
  vtkKWMenu* menu = this->GetWidget()->GetMenu();
  int index = -1;
  for (size_t i = 0; i < this->Entries.size(); ++i)
  {
    const Entry& entry = this->Entries[i];
    // At most one of the three cases applies: a selected node, a pending new node, or neither.
    // When no entry fits, for example because the selected node is hidden, index stays -1 and the
    // button text is empty unless a new node is pending.
    if ((this->Selected && entry.Kind == EntryNode && this->Selected->GetID() &&
          entry.NodeID == this->Selected->GetID()) ||
      (!this->Selected && !this->PendingNewClass.empty() && entry.Kind == EntryNew) ||
      (!this->Selected && this->PendingNewClass.empty() && entry.Kind == EntryNone))
    {
      index = static_cast<int>(i);
      break;
    }
  }
  std::string text;
  if (index >= 0 && menu->GetItemLabel(index))
  {
    text = menu->GetItemLabel(index);
  }
  else if (!this->PendingNewClass.empty())
  {
    text = "Create New " + this->PendingNewClass;
  }
  // The button shows the entry's text; SetValue would pick the first entry of that label,
  // which is not ours when two nodes share a name.
  this->GetWidget()->SetValue(text.c_str());
  if (menu->IsCreated())
  {
    menu->SelectItem(index);
  }
}

vtkSCNXNode* vtkLumoraNodeSelectorWidget::GetSelected()
{
  return this->Selected;
}

// Sets the selection from code: a pending new node is dropped even when the node is unchanged, and
// raising NodeSelectedEvent is left to PickNode.
void vtkLumoraNodeSelectorWidget::SetSelected(vtkSCNXNode* node)
{
  this->PendingNewClass.clear();
  if (node != this->Selected)
  {
    this->Selected = node;
    this->Modified();
  }
  this->ShowSelection();
}

void vtkLumoraNodeSelectorWidget::PickNode(vtkSCNXNode* node)
{
  this->SetSelected(node);
  this->InvokeEvent(NodeSelectedEvent, node);
}

// Creates no node, but makes the button show that one is wanted. NewNodeName takes precedence over
// the class name in that text, and a null or empty class name returns the selector to the none
// state.
void vtkLumoraNodeSelectorWidget::SetSelectedNew(const char* className)
{
  this->Selected = nullptr;
  this->PendingNewClass = className && *className
    ? (this->NewNodeName.empty() ? className : this->NewNodeName)
    : std::string();
  this->ShowSelection();
  this->Modified();
}

// Appends the first free number to a name in use: if "Volume" and "Volume_1" are taken, the result
// is "Volume_2". Names of all the scene's nodes count, whatever their class, and a scene must be
// set.
std::string vtkLumoraNodeSelectorWidget::UniqueName(const std::string& base)
{
  std::set<std::string> taken;
  for (int i = 0; i < this->SCNXScene->GetNumberOfNodes(); ++i)
  {
    const char* name = this->SCNXScene->GetNthNode(i)->GetName();
    if (name)
    {
      taken.insert(name);
    }
  }
  std::string name = base;
  for (int n = 1; taken.count(name); ++n)
  {
    name = base + "_" + std::to_string(n);
  }
  return name;
}

vtkSCNXNode* vtkLumoraNodeSelectorWidget::ProcessNewNodeCommand(const char* className,
  const char* prefix)
{
  const std::string cls = className && *className ? className : this->NodeClass;
  if (!this->SCNXScene)
  {
    vtkErrorMacro("ProcessNewNodeCommand: no scene to add a " << cls << " to");
    return nullptr;
  }
  vtkSmartPointer<vtkSCNXNode> node = this->SCNXScene->CreateNodeByClass(cls.c_str());
  if (!node)
  {
    vtkErrorMacro("ProcessNewNodeCommand: cannot create a node of class " << cls);
    return nullptr;
  }
  std::string base = prefix && *prefix ? prefix : this->NewNodeName;
  if (base.empty())
  {
    base = cls;
  }
  // Named before it is added, so whoever reacts to the addition, this menu included, sees the
  // final name.
  node->SetName(this->UniqueName(base).c_str());
  this->SCNXScene->AddNode(node);
  this->PendingNewClass.clear();
  // A menu rebuild caused by AddNode still had the old selection, so the menu is rebuilt once
  // more. The events come last, so that their handlers find the new node selected and listed.
  this->Selected = node;
  this->UpdateMenu();
  this->Modified();
  this->InvokeEvent(NewNodeEvent, node.GetPointer());
  this->InvokeEvent(NodeSelectedEvent, node.GetPointer());
  return node;
}

std::string vtkLumoraNodeSelectorWidget::GetEntryLabel(vtkSCNXNode* node)
{
  vtkKWMenu* menu = this->GetWidget()->GetMenu();
  for (size_t i = 0; node && node->GetID() && i < this->Entries.size(); ++i)
  {
    if (this->Entries[i].Kind == EntryNode && this->Entries[i].NodeID == node->GetID())
    {
      const char* label = menu->GetItemLabel(static_cast<int>(i));
      return label ? label : "";
    }
  }
  return std::string();
}

void vtkLumoraNodeSelectorWidget::MenuPicked(int index)
{
  if (index < 0 || index >= static_cast<int>(this->Entries.size()))
  {
    return;
  }
  // A copy, because creating a node, or a handler of the selection event, can rebuild the menu and
  // clear Entries while the pick is still being handled.
  const Entry entry = this->Entries[index];
  switch (entry.Kind)
  {
    case EntryNode:
      this->PickNode(this->SCNXScene ? this->SCNXScene->GetNodeByID(entry.NodeID.c_str())
                                     : nullptr);
      break;
    case EntryNew: this->ProcessNewNodeCommand(this->NodeClass.c_str(), nullptr); break;
    case EntryNone: this->PickNode(nullptr); break;
  }
}

// Returns the earliest constructed selector when several labels match.
vtkLumoraNodeSelectorWidget* vtkLumoraNodeSelectorWidget::FindSelectorByLabel(const char* label)
{
  if (!label)
  {
    return nullptr;
  }
  const std::string wanted = WithoutColon(label);
  for (vtkLumoraNodeSelectorWidget* selector : LiveSelectors())
  {
    if (WithoutColon(selector->GetLabelText()) == wanted)
    {
      return selector;
    }
  }
  return nullptr;
}

void vtkLumoraNodeSelectorWidget::Callback(vtkObject* caller, unsigned long event,
  void* clientData, void* callData)
{
  auto* self = static_cast<vtkLumoraNodeSelectorWidget*>(clientData);
  // Holds a reference during the call, since a handler of the events raised below may release the
  // last other one.
  vtkSmartPointer<vtkLumoraNodeSelectorWidget> hold = self;
  if (event == vtkKWMenu::MenuItemInvokedEvent && callData)
  {
    self->MenuPicked(*static_cast<int*>(callData));
    return;
  }
  if (caller != self->SCNXScene)
  {
    return;
  }
  // Done even while a scene is loading, when the menu rebuild below has to wait, so that a removed
  // node does not stay selected.
  if (event == vtkSCNXScene::NodeRemovedEvent && callData == self->Selected.GetPointer())
  {
    self->Selected = nullptr;
  }
  // Once for a scene read, on its SceneLoadedEvent.
  if (event == vtkSCNXScene::SceneLoadedEvent || !self->SCNXScene->IsLoadingScene())
  {
    self->UpdateMenu();
  }
}

void vtkLumoraNodeSelectorWidget::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "NodeClass: " << this->NodeClass << "\n";
  os << indent << "NewNodeName: " << this->NewNodeName << "\n";
  os << indent << "NewNodeEnabled: " << this->NewNodeEnabled << "\n";
  os << indent << "NoneEnabled: " << this->NoneEnabled << "\n";
  os << indent << "ShowHidden: " << this->ShowHidden << "\n";
  os << indent << "Selected: " << this->Selected.GetPointer() << "\n";
}
