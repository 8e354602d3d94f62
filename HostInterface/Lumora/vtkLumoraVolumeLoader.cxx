/*
 * Turns a file name into a storage, a display and a volume node of a scene, then fills the volume
 * with one blocking read. Load first checks the path and the scene pointer, and from then on works
 * on nodes that stay in the scene whatever the read gives. During the read an observer passes the
 * storage node's progress on to the loader's own observers and keeps its error text for the
 * message to the operator. Cancel works from within such a progress callback, while Load is still
 * running, because Reading is set just for that span.
 */
#include "vtkLumoraVolumeLoader.h"

#include "vtkLibraryMessageText.h"

#include "vtkInputFile.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraColorLogic.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXVolumeArchetypeStorageNode.h"
#include "vtkSCNXVolumeFileCheck.h"

#include <vtkCallbackCommand.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkLumoraVolumeLoader);

namespace
{
// While the storage node reads: its progress goes out as the loader's, its error is kept.
class ReadObserver : public vtkCommand
{
public:
  static ReadObserver* New() { return new ReadObserver; }
  void Execute(vtkObject*, unsigned long event, void* callData) override
  {
    if (event == vtkCommand::ErrorEvent && callData)
    {
      // A later error replaces an earlier one, so the last error of the read is the one the
      // operator sees.
      this->Error = vtkLibraryMessageText(static_cast<const char*>(callData));
    }
    else if (event == vtkCommand::ProgressEvent && this->Loader)
    {
      this->Loader->InvokeEvent(vtkCommand::ProgressEvent, callData);
    }
  }
  vtkLumoraVolumeLoader* Loader = nullptr;
  std::string Error;
};
}

vtkLumoraVolumeLoader::Result vtkLumoraVolumeLoader::Load(
  vtkSCNXScene* scene, const char* fileName, const char* volumeName)
{
  // Cleared before the first return, so that a refused Load does not leave the previous volume,
  // error or note to be taken for its own.
  this->VolumeNode = nullptr;
  this->ErrorText.clear();
  this->Note.clear();
  vtkNew<vtkSCNXVolumeArchetypeStorageNode> storageNode;
  storageNode->SetFileName(fileName);
  const std::string unreadable = vtkInputFile::Check(
    fileName, vtkSCNXVolumeFileCheck::PhysicalMemory(), vtkInputFile::FoldersAccepted);
  if (!unreadable.empty())
  {
    this->TellOperator(fileName, unreadable);
    return NotAVolumeFile;
  }
  if (!storageNode->CanReadFile())
  {
    this->TellOperator(fileName, "not a volume file or DICOM folder this host reads");
    return NotAVolumeFile;
  }
  // Tested after the file: an unreadable file with a null scene gives NotAVolumeFile and a
  // message, a readable one gives NoScene without a message.
  if (!scene)
  {
    return NoScene;
  }
  storageNode->SetCenterImage(0);
  storageNode->SetSingleFile(0);
  storageNode->SetUseOrientationFromFile(1);
  storageNode->SetSeriesUID(this->SeriesUID.empty() ? nullptr : this->SeriesUID.c_str());

  vtkNew<vtkSCNXScalarVolumeNode> volumeNode;
  volumeNode->SetName(volumeName);
  volumeNode->SetLabelMap(0);

  vtkNew<vtkSCNXScalarVolumeDisplayNode> displayNode;
  displayNode->SetAutoWindowLevel(0);
  displayNode->SetInterpolate(1);
  vtkNew<vtkLumoraColorLogic> colorLogic;
  displayNode->SetColorNodeID(colorLogic->GetDefaultVolumeColorNodeID());

  scene->SaveStateForUndo();
  vtkDebugMacro("Load: adding storage node to the scene");
  storageNode->SetScene(scene);
  scene->AddNode(storageNode);
  vtkDebugMacro("Load: adding display node to the scene");
  displayNode->SetScene(scene);
  scene->AddNode(displayNode);
  vtkDebugMacro("Load: adding scalar node to the scene");
  volumeNode->SetScene(scene);
  scene->AddNode(volumeNode);
  volumeNode->SetAndObserveStorageNodeID(storageNode->GetID());
  volumeNode->SetAndObserveDisplayNodeID(displayNode->GetID());
  // Set before the read, so that observers of StartEvent and callers after a failed or cancelled
  // read can reach the node.
  this->VolumeNode = volumeNode.GetPointer();

  vtkNew<ReadObserver> observer;
  observer->Loader = this;
  storageNode->AddObserver(vtkCommand::ProgressEvent, observer);
  storageNode->AddObserver(vtkCommand::ErrorEvent, observer);
  storageNode->SetDebug(this->GetDebug());
  this->Reading = storageNode.GetPointer();
  this->InvokeEvent(vtkCommand::StartEvent, const_cast<char*>(volumeName));
  const int read = storageNode->ReadData(volumeNode);
  this->InvokeEvent(vtkCommand::EndEvent);
  this->Reading = nullptr;
  // The scene keeps the storage node after Load returns, and the observer holds a plain pointer to
  // this loader. Left attached, it would send the progress of a later read to a loader that may be
  // gone.
  storageNode->RemoveObserver(observer);
  // Must come before the failure test: an aborted read also returns 0, and would otherwise be told
  // to the operator as an error.
  if (storageNode->GetReadAborted())
  {
    return Cancelled;
  }
  // A read that reports success but leaves no image data counts as failed too. The error may then
  // be empty, and the message is just "Cannot load FILE", without a colon.
  if (!read || !volumeNode->GetImageData())
  {
    this->ErrorText = observer->Error;
    this->TellOperator(fileName, this->ErrorText);
    return ReadFailed;
  }
  this->Note = storageNode->GetReadNote() ? storageNode->GetReadNote() : "";
  if (!this->Note.empty())
  {
    // The volume is not the files' stack as it was: the operator must know before using it.
    vtkLumoraApplication::GetInstance()->WarningMessage(
      ("Loaded " + std::string(volumeName ? volumeName : "") + ": " + this->Note).c_str());
  }
  return Loaded;
}

void vtkLumoraVolumeLoader::TellOperator(const char* fileName, const std::string& why)
{
  const std::string text =
    std::string("Cannot load ") + (fileName ? fileName : "") + (why.empty() ? "" : ": " + why);
  vtkLumoraApplication::GetInstance()->ErrorMessage(text.c_str());
}

void vtkLumoraVolumeLoader::Cancel()
{
  if (this->Reading)
  {
    this->Reading->SetAbortRead(1);
  }
}

vtkSCNXScalarVolumeNode* vtkLumoraVolumeLoader::GetVolumeNode()
{
  return this->VolumeNode;
}

void vtkLumoraVolumeLoader::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "VolumeNode: " << this->VolumeNode.GetPointer() << "\n";
  os << indent << "SeriesUID: " << this->SeriesUID << "\n";
  os << indent << "ErrorText: " << this->ErrorText << "\n";
  os << indent << "Note: " << this->Note << "\n";
}
