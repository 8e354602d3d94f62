/// vtkLumoraVolumeLoader is the one way a volume file comes into a scene, for the host's
/// application logic and for module logics alike: an archetype storage node for the file (a
/// volume file, a DICOM folder or any file of a series), a scalar volume node read from it and a
/// display node. Each caller adds its own policy on top: what else it reports, whether a failed
/// read stays in the scene, how window and level are set.
///
/// Contracts:
/// - Load checks the file's kind before it touches the scene: NotAVolumeFile and NoScene add
///   nothing. A file that cannot be opened is NotAVolumeFile too, told with the system's reason
///   ("No such file or directory"). Otherwise it saves the scene state for undo and adds the
///   storage, display and volume nodes (in that order, the volume linked to both), then reads.
/// - The storage node centres nothing, reads the whole series and uses the file's orientation.
///   The volume is no label map. The display node interpolates, uses the default grey colour
///   table and has automatic window and level off: no levels are computed here.
/// - With ReadFailed the three nodes stay in the scene, the volume without image data, and
///   GetErrorText says why. Either failure of the file is told to the operator
///   (vtkLumoraApplication error message "Cannot load FILE: why").
/// - Around the read it raises StartEvent (call data: the volume's name, const char*), then the
///   storage node's ProgressEvents (call data: double in [0, 1]) as its own, then EndEvent.
/// - Cancel, from a progress observer, stops the read: Load returns Cancelled with the three
///   nodes in the scene as for ReadFailed, and tells the operator nothing (the caller does).
/// - SeriesUID picks the DICOM series of a folder; empty reads the largest.
/// - A series resampled to lie where its tags say is told to the operator as a warning,
///   "Loaded NAME: " and what was done (GetNote); the volume's description says it too.
#ifndef vtkLumoraVolumeLoader_h
#define vtkLumoraVolumeLoader_h

#include <vtkObject.h>
#include <vtkWeakPointer.h> // for the volume, which the scene owns

#include <string>

class vtkSCNXScalarVolumeNode;
class vtkSCNXScene;
class vtkSCNXVolumeArchetypeStorageNode;

class vtkLumoraVolumeLoader : public vtkObject
{
public:
  static vtkLumoraVolumeLoader* New();
  vtkTypeMacro(vtkLumoraVolumeLoader, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum Result
  {
    Loaded = 0,
    NotAVolumeFile,
    NoScene,
    ReadFailed,
    Cancelled
  };

  ///@{
  /// The series a DICOM folder's Load reads (vtkSCNXITKImageReader::ListDICOMSeries' UID);
  /// default empty: the largest.
  vtkSetStdStringFromCharMacro(SeriesUID);
  vtkGetCharFromStdStringMacro(SeriesUID);
  ///@}

  /// Asks the read in progress to stop at its next progress step; nothing when none runs.
  void Cancel();

  /// Reads `fileName` into new nodes of `scene`, the volume named `volumeName`; see the class
  /// comment. With debugging on, the storage node debugs too.
  Result Load(vtkSCNXScene* scene, const char* fileName, const char* volumeName);

  /// The volume of the last Load (owned by the scene), or null when Load added nothing.
  vtkSCNXScalarVolumeNode* GetVolumeNode();
  /// Why the last read failed, as the storage node said it; "" when it did not fail.
  const char* GetErrorText() { return this->ErrorText.c_str(); }
  /// What the last Load did to place a DICOM series where its tags say (the storage node's
  /// ReadNote); "" when nothing was needed.
  const char* GetNote() { return this->Note.c_str(); }

protected:
  vtkLumoraVolumeLoader() = default;
  ~vtkLumoraVolumeLoader() override = default;

private:
  vtkLumoraVolumeLoader(const vtkLumoraVolumeLoader&) = delete;
  void operator=(const vtkLumoraVolumeLoader&) = delete;

  void TellOperator(const char* fileName, const std::string& why);

  vtkWeakPointer<vtkSCNXScalarVolumeNode> VolumeNode;
  /// The storage node while Load reads, for Cancel; the scene owns it.
  vtkWeakPointer<vtkSCNXVolumeArchetypeStorageNode> Reading;
  std::string SeriesUID;
  std::string ErrorText;
  std::string Note;
};

#endif
