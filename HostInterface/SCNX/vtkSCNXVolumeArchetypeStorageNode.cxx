/*
 * Loads a volume through a short-lived vtkSCNXITKImageReader and hands the result to a
 * vtkSCNXVolumeNode. ReadData copies this node's settings into the reader, relays its progress
 * events, and changes the volume only after Read has succeeded. The settings persist through
 * WriteXML, ReadXMLAttributes and Copy, while AbortRead, ReadAborted and ReadNote belong to a
 * single read and are left out of all three.
 */
#include "vtkSCNXVolumeArchetypeStorageNode.h"

#include "vtkSCNXITKImageReader.h"
#include "vtkSCNXVolumeNode.h"

#include <vtkCallbackCommand.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>

#include <cstring>

vtkObjectFactoryNewMacro(vtkSCNXVolumeArchetypeStorageNode);

vtkSCNXVolumeArchetypeStorageNode::vtkSCNXVolumeArchetypeStorageNode() = default;

vtkSCNXVolumeArchetypeStorageNode::~vtkSCNXVolumeArchetypeStorageNode()
{
  // Setting null frees the copy that each string setter made.
  this->SetFileName(nullptr);
  this->SetSeriesUID(nullptr);
  this->SetReadNote(nullptr);
}

vtkSCNXNode* vtkSCNXVolumeArchetypeStorageNode::CreateNodeInstance()
{
  return vtkSCNXVolumeArchetypeStorageNode::New();
}

int vtkSCNXVolumeArchetypeStorageNode::CanReadFile(const char* fileName)
{
  return vtkSCNXITKImageReader::CanReadFile(fileName ? fileName : this->FileName);
}

int vtkSCNXVolumeArchetypeStorageNode::ReadData(vtkSCNXNode* refNode)
{
  const char* fileName = this->FileName ? this->FileName : "(none)";
  vtkSCNXVolumeNode* volume = vtkSCNXVolumeNode::SafeDownCast(refNode);
  if (!volume)
  {
    vtkErrorMacro("ReadData: cannot read " << fileName << ": "
                                           << (refNode ? refNode->GetClassName() : "null")
                                           << " is not a volume node");
    return 0;
  }

  // Cleared here, so a stop request left from an earlier read cannot cancel this one; a request
  // made before the call is lost too. The node check above comes first, so a wrong refNode leaves
  // the previous read's results in place.
  this->AbortRead = 0;
  this->ReadAborted = 0;
  this->SetReadNote("");
  vtkNew<vtkSCNXITKImageReader> reader;
  reader->SetFileName(this->FileName);
  reader->SetSeriesUID(this->SeriesUID ? this->SeriesUID : "");
  reader->SetCenterImage(this->CenterImage);
  reader->SetSingleFile(this->SingleFile);
  reader->SetUseOrientationFromFile(this->UseOrientationFromFile);
  vtkNew<vtkCallbackCommand> progress;
  progress->SetClientData(this);
  progress->SetCallback([](vtkObject* caller, unsigned long event, void* clientData,
                          void* callData) {
    auto* self = static_cast<vtkSCNXVolumeArchetypeStorageNode*>(clientData);
    // Observers run inside this call, so the flag copied below already holds their decision.
    // Copying it first would delay a stop until the next progress event.
    self->InvokeEvent(event, callData);
    // An observer of this node may have asked to stop.
    static_cast<vtkSCNXITKImageReader*>(caller)->SetAbortRead(self->AbortRead);
  });
  reader->AddObserver(vtkCommand::ProgressEvent, progress);

  if (!reader->Read())
  {
    // Taken from the reader, not from AbortRead: a read that completes despite a late request
    // counts as a success and leaves this at 0.
    this->ReadAborted = reader->GetAborted();
    if (this->ReadAborted)
    {
      return 0;
    }
    vtkErrorMacro("ReadData: cannot read " << fileName << ": " << reader->GetErrorText());
    return 0;
  }

  vtkNew<vtkMatrix4x4> ijkToRAS;
  reader->GetIJKToRASMatrix(ijkToRAS);
  // EndModify must receive this value, so an early return must not be added between the two calls.
  const int wasModifying = volume->StartModify();
  volume->SetIJKToRASMatrix(ijkToRAS);
  volume->SetMetaDataDictionary(reader->GetMetaDataDictionary());
  this->SetReadNote(reader->GetNote().c_str());
  // An empty note keeps whatever description the volume already has.
  if (!reader->GetNote().empty())
  {
    volume->SetDescription(reader->GetNote().c_str());
  }
  volume->SetAndObserveImageData(reader->GetOutput());
  volume->EndModify(wasModifying);
  return 1;
}

void vtkSCNXVolumeArchetypeStorageNode::WriteXML(ostream& of, int nIndent)
{
  this->Superclass::WriteXML(of, nIndent);
  if (this->FileName)
  {
    WriteXMLAttribute(of, nIndent, "fileName", this->FileName);
  }
  // Flags are saved as 0 or 1, so a CenterImage of 5 is written as "1".
  WriteXMLAttribute(of, nIndent, "centerImage", this->CenterImage ? "1" : "0");
  WriteXMLAttribute(of, nIndent, "singleFile", this->SingleFile ? "1" : "0");
  WriteXMLAttribute(of, nIndent, "useOrientationFromFile", this->UseOrientationFromFile ? "1" : "0");
  if (this->SeriesUID && *this->SeriesUID)
  {
    WriteXMLAttribute(of, nIndent, "seriesUID", this->SeriesUID);
  }
}

void vtkSCNXVolumeArchetypeStorageNode::ReadXMLAttributes(const char** atts)
{
  const int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(atts);
  // Names and values alternate up to a null entry; a setting with no attribute keeps its current
  // value.
  for (const char** a = atts; a && a[0] && a[1]; a += 2)
  {
    double v = 0.0;
    // Only the three flags depend on this: text that is not a number leaves a flag unchanged, and
    // 2 sets it to 1.
    const bool number = ReadNumbers(a[1], &v, 1) == 1;
    if (!strcmp(a[0], "fileName"))
    {
      this->SetFileName(a[1]);
    }
    else if (!strcmp(a[0], "seriesUID"))
    {
      this->SetSeriesUID(a[1]);
    }
    else if (number && !strcmp(a[0], "centerImage"))
    {
      this->SetCenterImage(v != 0.0);
    }
    else if (number && !strcmp(a[0], "singleFile"))
    {
      this->SetSingleFile(v != 0.0);
    }
    else if (number && !strcmp(a[0], "useOrientationFromFile"))
    {
      this->SetUseOrientationFromFile(v != 0.0);
    }
  }
  this->EndModify(wasModifying);
}

void vtkSCNXVolumeArchetypeStorageNode::Copy(vtkSCNXNode* anode)
{
  const int wasModifying = this->StartModify();
  this->Superclass::Copy(anode);
  auto* node = vtkSCNXVolumeArchetypeStorageNode::SafeDownCast(anode);
  // A node of another class passes on only what the superclass copies.
  if (node && node != this)
  {
    this->SetFileName(node->FileName);
    this->SetCenterImage(node->CenterImage);
    this->SetSingleFile(node->SingleFile);
    this->SetUseOrientationFromFile(node->UseOrientationFromFile);
    this->SetSeriesUID(node->SeriesUID);
  }
  this->EndModify(wasModifying);
}

void vtkSCNXVolumeArchetypeStorageNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "FileName: " << (this->FileName ? this->FileName : "(none)") << "\n";
  os << indent << "CenterImage: " << this->CenterImage << "\n";
  os << indent << "SingleFile: " << this->SingleFile << "\n";
  os << indent << "UseOrientationFromFile: " << this->UseOrientationFromFile << "\n";
  // An empty UID prints as blank, though ReadData treats it like null.
  os << indent << "SeriesUID: " << (this->SeriesUID ? this->SeriesUID : "(largest)") << "\n";
}
