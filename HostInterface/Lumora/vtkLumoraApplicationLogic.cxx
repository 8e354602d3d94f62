/*
 * Holds three slice logics and one selection node and moves the selected volume from that node
 * into the views. LoadVolume and LoadScene finish the same way: they write the active volume ID to
 * the selection node, then PropagateVolumeSelection reads it back, looks it up in the scene and
 * hands the result to the slice logics. Scene events flow the other way through ProcessSCNXEvents,
 * which empties views of a removed volume and re-adds the logic's own nodes after a scene is read.
 * The Loader pointer is set only while a volume is being read; it refuses a second load and lets
 * CancelLoad reach the running one.
 */
#include "vtkLumoraApplicationLogic.h"

#include "vtkFilePath.h"
#include "vtkInputFile.h"
#include "vtkLibraryMessageText.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkLumoraVolumeLoader.h"
#include "vtkObserverManager.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXSceneFile.h"
#include "vtkSCNXSelectionNode.h"
#include "vtkSCNXSliceNode.h"
#include "vtkSCNXVolumeArchetypeStorageNode.h"
#include "vtkSCNXVolumeNode.h"

#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>

#include <cstring>
#include <string>

vtkObjectFactoryNewMacro(vtkLumoraApplicationLogic);

namespace
{
// The scene's own error while it reads or writes a file, as the operator reads it.
class SceneErrorObserver : public vtkCommand
{
public:
  static SceneErrorObserver* New() { return new SceneErrorObserver; }
  void Execute(vtkObject*, unsigned long, void* callData) override
  {
    // A later error replaces an earlier one, so Error holds the last text reported while the
    // observer was attached.
    this->Error = vtkLibraryMessageText(static_cast<const char*>(callData));
  }
  std::string Error;
};
}

vtkLumoraApplicationLogic::vtkLumoraApplicationLogic()
{
  struct View
  {
    const char* Name;
    void (vtkSCNXSliceNode::*Orient)();
  };
  // The order here is the index order of GetNthSliceLogic: 0 is Red, 1 Yellow, 2 Green. Logic and
  // slice node get the same name, and the member pointer selects the node's orientation.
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
  // Takes the address of the SCNXScene member and is the only statement here that can change it,
  // so it has to come before AddNodesToScene, which reads that member.
  this->GetSCNXObserverManager()->SetAndObserveObjectEvents(&this->SCNXScene, scene, events);
  for (auto& logic : this->SliceLogics)
  {
    logic->SetSCNXScene(scene);
  }
  this->AddNodesToScene();
  this->Modified();
}

// The presence tests make this repeatable: it runs on a change of scene and again after a scene
// file is read, and adds only what is absent.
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
  // strcmp must not be given null. The match is exact, so "red" finds nothing.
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

// An unset ID, a missing scene or an ID of another kind of node all leave the volume null, and
// null is still passed on, which clears the views instead of leaving the old volume there.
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

vtkSCNXScalarVolumeNode* vtkLumoraApplicationLogic::LoadVolume(
  const char* fileName, const char* seriesUID)
{
  vtkLumoraApplication* messages = vtkLumoraApplication::GetInstance();
  vtkSCNXScene* scene = this->SCNXScene;
  if (!fileName || !*fileName || !scene)
  {
    // With neither scene nor file name the message is "no scene"; SaveScene and LoadScene name the
    // missing file name first.
    messages->ErrorMessage(scene ? "Load volume: no file name" : "Load volume: no scene");
    return nullptr;
  }
  // The loader's events run other code in the middle of Load, so this method can be entered again
  // before the first call has returned.
  if (this->Loader)
  {
    messages->ErrorMessage(
      (std::string("Cannot load ") + fileName + ": another volume is loading").c_str());
    return nullptr;
  }
  const std::string name = vtkFilePath::Name(fileName);
  vtkNew<vtkLumoraVolumeLoader> loader;
  loader->SetSeriesUID(seriesUID ? seriesUID : "");
  for (unsigned long event :
    { vtkCommand::StartEvent, vtkCommand::ProgressEvent, vtkCommand::EndEvent })
  {
    // Must be attached before Load, which runs to its end within one call and raises these events
    // on the way.
    loader->AddObserver(event, this->GetLogicCallbackCommand());
  }
  // A plain pointer to the local loader, which the vtkNew keeps alive. It is cleared as soon as
  // Load returns, so that CancelLoad and GetLoading no longer see a finished loader and the next
  // LoadVolume is not refused.
  this->Loader = loader;
  const vtkLumoraVolumeLoader::Result result = loader->Load(scene, fileName, name.c_str());
  this->Loader = nullptr;
  vtkSCNXScalarVolumeNode* volume = loader->GetVolumeNode();
  // Does not return: Cancelled also differs from Loaded, so the next block removes the nodes for a
  // cancelled read as for a failed one.
  if (result == vtkLumoraVolumeLoader::Cancelled)
  {
    messages->InformationMessage(
      (std::string("Loading of ") + fileName + " cancelled").c_str());
  }
  if (result != vtkLumoraVolumeLoader::Loaded)
  {
    if (volume)
    {
      // The loader has told the operator why; the host keeps nothing of a volume it cannot show.
      vtkSmartPointer<vtkSCNXNode> display = volume->GetDisplayNode();
      // Both nodes are looked up through the volume, so they are fetched before it is removed; the
      // smart pointers keep them alive until their own removal.
      vtkSmartPointer<vtkSCNXNode> storage = volume->GetStorageNode();
      scene->RemoveNode(volume);
      scene->RemoveNode(display);
      scene->RemoveNode(storage);
    }
    return nullptr;
  }
  // The host's views follow the data: the file's own window and level, else the histogram's;
  // they stay automatic.
  volume->GetScalarVolumeDisplayNode()->SetAutoWindowLevel(1);
  volume->CalculateInitialLevels(nullptr, nullptr);
  // The ID has to be set first, as PropagateVolumeSelection takes the volume from the selection
  // node and not from an argument.
  this->SelectionNode->SetActiveVolumeID(volume->GetID());
  this->PropagateVolumeSelection(1);
  if (!*loader->GetNote())
  {
    // Otherwise the loader's warning says it, with what it did to the series.
    messages->InformationMessage(("Loaded " + name).c_str());
  }
  return volume;
}

int vtkLumoraApplicationLogic::SaveScene(const char* fileName)
{
  vtkLumoraApplication* messages = vtkLumoraApplication::GetInstance();
  // Null and "" become the same empty name, so one test covers both.
  const std::string name = fileName ? fileName : "";
  if (name.empty() || !this->SCNXScene)
  {
    messages->ErrorMessage(name.empty() ? "Save scene: no file name" : "Save scene: no scene");
    return 0;
  }
  vtkNew<SceneErrorObserver> observer;
  // Observes only for the length of the write, so the text in the report belongs to this save.
  const unsigned long tag = this->SCNXScene->AddObserver(vtkCommand::ErrorEvent, observer);
  const int written = this->SCNXScene->WriteToFile(name.c_str());
  this->SCNXScene->RemoveObserver(tag);
  if (!written)
  {
    // With Error "disk full" and the name "a" this reads "Cannot save the scene to a: disk full";
    // without an error text it ends after the name.
    messages->ErrorMessage(("Cannot save the scene to " + name +
      (observer->Error.empty() ? "" : ": " + observer->Error)).c_str());
    return 0;
  }
  messages->InformationMessage(("Saved scene " + name).c_str());
  return 1;
}

int vtkLumoraApplicationLogic::LoadScene(const char* fileName)
{
  vtkLumoraApplication* messages = vtkLumoraApplication::GetInstance();
  const std::string name = fileName ? fileName : "";
  vtkSCNXScene* scene = this->SCNXScene;
  if (name.empty() || !scene)
  {
    messages->ErrorMessage(name.empty() ? "Load scene: no file name" : "Load scene: no scene");
    return 0;
  }
  // Checked before the scene is touched: a file refused here leaves the present nodes and views as
  // they were.
  const std::string unreadable = vtkInputFile::Check(
    name.c_str(), vtkSCNXSceneFile::MaximumFileSize, vtkInputFile::FoldersRefused);
  if (!unreadable.empty())
  {
    messages->ErrorMessage(("Cannot load the scene " + name + ": " + unreadable).c_str());
    return 0;
  }
  vtkNew<SceneErrorObserver> observer;
  const unsigned long tag = scene->AddObserver(vtkCommand::ErrorEvent, observer);
  // SceneLoadedEvent makes ProcessSCNXEvents put the slice and selection nodes back; this logic's
  // smart pointers keep those objects alive while the scene's nodes are replaced.
  const int read = scene->ReadFromFile(name.c_str());
  scene->RemoveObserver(tag);
  if (!read)
  {
    messages->ErrorMessage(("Cannot load the scene " + name +
      (observer->Error.empty() ? "" : ": " + observer->Error)).c_str());
    return 0;
  }
  // The scene file holds where each volume's data is, not the data.
  std::string shown;
  for (vtkSCNXNode* node : scene->GetNodesByClass("vtkSCNXScalarVolumeNode"))
  {
    auto* volume = static_cast<vtkSCNXScalarVolumeNode*>(node);
    auto* storage = vtkSCNXVolumeArchetypeStorageNode::SafeDownCast(volume->GetStorageNode());
    // The 0 is only a filler for a volume without a usable storage node; the removal below is
    // under the same test.
    const unsigned long storageTag =
      storage ? storage->AddObserver(vtkCommand::ErrorEvent, observer) : 0;
    // A volume that fails is reported and the loop goes on, so LoadScene can still return 1 with
    // some volumes lacking data.
    if (!storage || !storage->ReadData(volume))
    {
      messages->ErrorMessage((std::string("Cannot read the volume ") +
        (volume->GetName() ? volume->GetName() : "") + " of the scene" +
        (storage ? ": " + observer->Error : ": it names no file")).c_str());
    }
    if (storage)
    {
      storage->RemoveObserver(storageTag);
    }
    // Keeps the first volume that has image data. If the first of three has none and the other two
    // do, the second one's ID is stored and the third is passed over.
    if (volume->GetImageData() && shown.empty())
    {
      shown = volume->GetID();
    }
  }
  // When no volume has data the ID is unset, and the propagation below then empties the views.
  this->SelectionNode->SetActiveVolumeID(shown.empty() ? nullptr : shown.c_str());
  this->PropagateVolumeSelection(1);
  messages->InformationMessage(("Loaded scene " + name).c_str());
  return 1;
}

void vtkLumoraApplicationLogic::CancelLoad()
{
  // Does nothing when no load runs. Otherwise it only asks the loader to stop; the message and the
  // removal of nodes follow in LoadVolume once Load returns.
  if (this->Loader)
  {
    this->Loader->Cancel();
  }
}

void vtkLumoraApplicationLogic::ProcessSCNXEvents(
  vtkObject* caller, unsigned long event, void* callData)
{
  this->Superclass::ProcessSCNXEvents(caller, event, callData);
  // Events from other callers end here, after the superclass has had them.
  if (caller != this->SCNXScene)
  {
    return;
  }
  if (event == vtkSCNXScene::NodeRemovedEvent)
  {
    auto* removed = static_cast<vtkObject*>(callData);
    for (auto& logic : this->SliceLogics)
    {
      // The call data is the removed node and is only compared by address. The null test keeps a
      // view without a volume from matching empty call data.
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
