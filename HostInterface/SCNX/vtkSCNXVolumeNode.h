/// vtkSCNXVolumeNode is the base of the scene's volume nodes: image data on the voxel grid, the
/// grid's geometry, the meta-data dictionary of the file it came from, and the IDs of its display
/// and storage nodes. Storage nodes fill it; slice views and the module read it.
///
/// Contracts:
/// - The image data has origin 0 and spacing 1: a point's coordinates in it are voxel indices.
///   The whole geometry is the IJK-to-RAS matrix, which maps (i, j, k, 1) to RAS millimetres;
///   RAS-to-IJK is its inverse. The Get...Matrix calls fill the caller's matrix in place.
/// - The IJK-to-RAS direction matrix holds the unit directions of the i, j and k axes in RAS as
///   its first three columns, without spacing or translation.
/// - The display and storage nodes are found by ID in the node's scene; the volume observes its
///   display node and raises DisplayModifiedEvent when it changes, and ImageDataModifiedEvent
///   when its image data does.
/// - GetMetaDataDictionary returns the node's own dictionary (for DICOM, the first slice's
///   tags, values as stored: "HFS " keeps its padding). Include itkMetaDataDictionary.h to use it;
///   GetDICOMValue reads one tag's text without the padding.
#ifndef vtkSCNXVolumeNode_h
#define vtkSCNXVolumeNode_h

#include "vtkSCNXNode.h"

#include <vtkCommand.h> // for vtkCommand::UserEvent
#include <vtkNew.h>

#include <memory> // for std::unique_ptr
#include <string> // for GetDICOMValue

class vtkImageData;
class vtkMatrix4x4;
namespace itk
{
class MetaDataDictionary;
}

class vtkSCNXVolumeNode : public vtkSCNXNode
{
public:
  vtkTypeMacro(vtkSCNXVolumeNode, vtkSCNXNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum VolumeEvents
  {
    ImageDataModifiedEvent = vtkCommand::UserEvent + 6100,
    DisplayModifiedEvent
  };

  void WriteXML(ostream& of, int nIndent) override;
  /// Reads "ijkToRAS" (16 numbers, row by row), "displayNodeRef" and "storageNodeRef".
  void ReadXMLAttributes(const char** atts) override;
  /// Copies the geometry, the node IDs, the dictionary and the image data pointer (not the
  /// voxels).
  void Copy(vtkSCNXNode* node) override;
  void UpdateReferenceID(const char* oldID, const char* newID) override;
  void ProcessSCNXEvents(vtkObject* caller, unsigned long event, void* callData) override;
  void SetScene(vtkSCNXScene* scene) override;

  ///@{
  /// Default identity. Setting copies the matrix.
  void SetIJKToRASMatrix(vtkMatrix4x4* ijkToRAS);
  void GetIJKToRASMatrix(vtkMatrix4x4* ijkToRAS);
  ///@}

  void GetRASToIJKMatrix(vtkMatrix4x4* rasToIJK);
  void GetIJKToRASDirectionMatrix(vtkMatrix4x4* directions);

  ///@{
  /// Voxel size along i, j, k (mm) and RAS position of voxel (0, 0, 0), from IJK-to-RAS.
  void GetSpacing(double spacing[3]);
  void GetOrigin(double origin[3]);
  ///@}

  ///@{
  /// Referenced and observed; null by default.
  vtkImageData* GetImageData() { return this->ImageData; }
  void SetAndObserveImageData(vtkImageData* image);
  ///@}

  const itk::MetaDataDictionary& GetMetaDataDictionary() const;
  void SetMetaDataDictionary(const itk::MetaDataDictionary& dictionary);
  /// The text of a tag of the dictionary ("0008|0060"), without the blanks and NULs DICOM pads
  /// values with; empty when the tag is missing or holds no text.
  std::string GetDICOMValue(const char* key) const;

  vtkGetStringMacro(DisplayNodeID);
  /// Stores the ID and observes that node when the scene has it (also once the node comes
  /// into the scene later: GetDisplayNode resolves the ID again).
  void SetAndObserveDisplayNodeID(const char* id);
  /// The display node of the ID, from the scene; null without a scene or such a node.
  vtkSCNXNode* GetDisplayNode();

  vtkGetStringMacro(StorageNodeID);
  void SetAndObserveStorageNodeID(const char* id);
  vtkSCNXNode* GetStorageNode();

protected:
  vtkSCNXVolumeNode();
  ~vtkSCNXVolumeNode() override;

  vtkSetStringMacro(DisplayNodeID);
  vtkSetStringMacro(StorageNodeID);
  void ObserveDisplayNode();

  char* DisplayNodeID = nullptr;
  char* StorageNodeID = nullptr;
  vtkSCNXNode* DisplayNode = nullptr; // held through the observer manager
  vtkImageData* ImageData = nullptr;  // held through the observer manager
  vtkNew<vtkMatrix4x4> IJKToRAS;
  std::unique_ptr<itk::MetaDataDictionary> MetaDataDictionary;

private:
  vtkSCNXVolumeNode(const vtkSCNXVolumeNode&) = delete;
  void operator=(const vtkSCNXVolumeNode&) = delete;
};

#endif
