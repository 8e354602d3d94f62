#include "vtkLumoraApplicationLogic.h"

#include "vtkFilePath.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkLumoraVolumeLoader.h"
#include "vtkObserverManager.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXSelectionNode.h"
#include "vtkSCNXSliceNode.h"
#include "vtkSCNXVolumeNode.h"

#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>

#include <cstring>
#include <string>

vtkObjectFactoryNewMacro(vtkLumoraApplicationLogic);

vtkLumoraApplicationLogic::vtkLumoraApplicationLogic()
{
  struct View
  {
    const char* Name;
    void (vtkSCNXSliceNode::*Orient)();
  };
  const View views[] = { { "Red", &vtkSCNXSliceNode::SetOrientationToAxial },
    { "Yellow", &vtkSCNXSliceNode::SetOrientationToSagittal },
    { "Green", &vtkSCNXSliceNode::SetOrientationToCoronal } };
  for (const View& view : views)
  {
    auto logic = vtkSmartPointer<vtkLumoraSliceLogic>::New();
    logic->SetName(view.Name);
    logic->GetSliceNode()->SetName(view.Name);
    (logic->GetSliceNode()->*view.Orient)();
    this->SliceLogics.push_back(logic);
  }
  this->SelectionNode = vtkSmartPointer<vtkSCNXSelectionNode>::New();
}

vtkLumoraApplicationLogic::~vtkLumoraApplicationLogic() = default;

void vtkLumoraApplicationLogic::SetSCNXScene(vtkSCNXScene* scene)
{
  if (scene == this->SCNXScene)
  {
    return;
  }
  vtkNew<vtkIntArray> events;
  events->InsertNextValue(vtkSCNXScene::NodeRemovedEvent);
  events->InsertNextValue(vtkSCNXScene::SceneLoadedEvent);
  this->GetSCNXObserverManager()->SetAndObserveObjectEvents(&this->SCNXScene, scene, events);
  for (auto& logic : this->SliceLogics)
  {
    logic->SetSCNXScene(scene);
  }
  this->AddNodesToScene();
  this->Modified();
}

void vtkLumoraApplicationLogic::AddNodesToScene()
{
  vtkSCNXScene* scene = this->SCNXScene;
  if (!scene)
  {
    return;
  }
  for (auto& logic : this->SliceLogics)
  {
    if (!scene->IsNodePresent(logic->GetSliceNode()))
    {
      scene->AddNode(logic->GetSliceNode());
    }
  }
  if (!scene->IsNodePresent(this->SelectionNode))
  {
    scene->AddNode(this->SelectionNode);
  }
}

vtkLumoraSliceLogic* vtkLumoraApplicationLogic::GetSliceLogic(const char* name)
{
  if (!name)
  {
    return nullptr;
  }
  for (auto& logic : this->SliceLogics)
  {
    if (std::strcmp(logic->GetName(), name) == 0)
    {
      return logic;
    }
  }
  return nullptr;
}

vtkLumoraSliceLogic* vtkLumoraApplicationLogic::GetNthSliceLogic(int n)
{
  if (n < 0 || n >= this->GetNumberOfSliceLogics())
  {
    return nullptr;
  }
  return this->SliceLogics[n];
}

void vtkLumoraApplicationLogic::PropagateVolumeSelection(int fit)
{
  const char* id = this->SelectionNode->GetActiveVolumeID();
  vtkSCNXVolumeNode* volume = nullptr;
  if (id && this->SCNXScene)
  {
    volume = vtkSCNXVolumeNode::SafeDownCast(this->SCNXScene->GetNodeByID(id));
  }
  for (auto& logic : this->SliceLogics)
  {
    logic->SetAndObserveBackgroundVolumeNode(volume);
    if (fit)
    {
      logic->FitSliceToBackground();
    }
  }
}

vtkSCNXScalarVolumeNode* vtkLumoraApplicationLogic::LoadVolume(const char* fileName)
{
  vtkLumoraApplication* messages = vtkLumoraApplication::GetInstance();
  vtkSCNXScene* scene = this->SCNXScene;
  if (!fileName || !*fileName || !scene)
  {
    messages->ErrorMessage(scene ? "Load volume: no file name" : "Load volume: no scene");
    return nullptr;
  }
  const std::string name = vtkFilePath::Name(fileName);
  vtkNew<vtkLumoraVolumeLoader> loader;
  for (unsigned long event :
    { vtkCommand::StartEvent, vtkCommand::ProgressEvent, vtkCommand::EndEvent })
  {
    loader->AddObserver(event, this->GetLogicCallbackCommand());
  }
  const vtkLumoraVolumeLoader::Result result = loader->Load(scene, fileName, name.c_str());
  vtkSCNXScalarVolumeNode* volume = loader->GetVolumeNode();
  if (result != vtkLumoraVolumeLoader::Loaded)
  {
    if (volume)
    {
      // The loader has told the operator why; the host keeps nothing of a volume it cannot show.
      vtkSmartPointer<vtkSCNXNode> display = volume->GetDisplayNode();
      vtkSmartPointer<vtkSCNXNode> storage = volume->GetStorageNode();
      scene->RemoveNode(volume);
      scene->RemoveNode(display);
      scene->RemoveNode(storage);
    }
    return nullptr;
  }
  // The host's views follow the data: window and level stay automatic.
  volume->GetScalarVolumeDisplayNode()->SetAutoWindowLevel(1);
  volume->CalculateAutoLevels(nullptr, nullptr);
  this->SelectionNode->SetActiveVolumeID(volume->GetID());
  this->PropagateVolumeSelection(1);
  messages->InformationMessage(("Loaded " + name).c_str());
  return volume;
}

void vtkLumoraApplicationLogic::ProcessSCNXEvents(
  vtkObject* caller, unsigned long event, void* callData)
{
  this->Superclass::ProcessSCNXEvents(caller, event, callData);
  if (caller != this->SCNXScene)
  {
    return;
  }
  if (event == vtkSCNXScene::NodeRemovedEvent)
  {
    auto* removed = static_cast<vtkObject*>(callData);
    for (auto& logic : this->SliceLogics)
    {
      if (removed && logic->GetBackgroundVolumeNode() == removed)
      {
        logic->SetAndObserveBackgroundVolumeNode(nullptr);
      }
    }
  }
  else if (event == vtkSCNXScene::SceneLoadedEvent)
  {
    // Reading a scene file replaces the nodes: the views' own nodes must come back.
    this->AddNodesToScene();
  }
}

void vtkLumoraApplicationLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  for (auto& logic : this->SliceLogics)
  {
    os << indent << "SliceLogic " << logic->GetName() << ": " << logic.GetPointer() << "\n";
  }
  os << indent << "SelectionNode: " << this->SelectionNode.GetPointer() << "\n";
}
