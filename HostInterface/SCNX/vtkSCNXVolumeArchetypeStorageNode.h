/// vtkSCNXVolumeArchetypeStorageNode reads a volume file into a volume node with ITK. The
/// "archetype" is the file name given: a NRRD, NIfTI or MetaImage file, a DICOM directory, or any
/// file of a DICOM series, which stands for the whole series.
///
/// Contracts:
/// - ReadData fills the volume node's image data (origin 0, spacing 1), its IJK-to-RAS matrix
///   (ITK's LPS converted to RAS) and its meta-data dictionary (for DICOM, the first slice's).
/// - While reading it raises vtkCommand::ProgressEvent (call data: a double in [0, 1]).
/// - A DICOM series whose slices were resampled to lie where their tags say gives the volume
///   its ReadNote as description.
/// - A file it cannot read: an error (ErrorEvent) naming the file and ITK's reason, result 0, and
///   the volume node is left untouched.
/// - AbortRead set by a progress observer stops the read: result 0, GetReadAborted() 1, the
///   volume node untouched and no error raised.
#ifndef vtkSCNXVolumeArchetypeStorageNode_h
#define vtkSCNXVolumeArchetypeStorageNode_h

#include "vtkSCNXNode.h"

class vtkSCNXVolumeArchetypeStorageNode : public vtkSCNXNode
{
public:
  static vtkSCNXVolumeArchetypeStorageNode* New();
  vtkTypeMacro(vtkSCNXVolumeArchetypeStorageNode, vtkSCNXNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkSCNXNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "VolumeArchetypeStorage"; }
  void WriteXML(ostream& of, int nIndent) override;
  void ReadXMLAttributes(const char** atts) override;
  void Copy(vtkSCNXNode* node) override;

  ///@{
  /// The archetype file or DICOM directory. No default.
  vtkSetStringMacro(FileName);
  vtkGetStringMacro(FileName);
  ///@}

  ///@{
  /// 1: place the volume's centre at RAS (0, 0, 0). Default 0.
  vtkSetMacro(CenterImage, int);
  vtkGetMacro(CenterImage, int);
  ///@}

  ///@{
  /// 1: read only the named file, not the DICOM series it belongs to. Default 0.
  vtkSetMacro(SingleFile, int);
  vtkGetMacro(SingleFile, int);
  ///@}

  ///@{
  /// 0: ignore the file's axis directions. Default 1.
  vtkSetMacro(UseOrientationFromFile, int);
  vtkGetMacro(UseOrientationFromFile, int);
  ///@}

  ///@{
  /// The DICOM series read from a directory (a UID of vtkSCNXITKImageReader::ListDICOMSeries);
  /// empty (the default): the largest. Saved with the scene.
  vtkSetStringMacro(SeriesUID);
  vtkGetStringMacro(SeriesUID);
  ///@}

  ///@{
  /// Set to 1 while ReadData runs (from a progress observer) to stop it; ReadData clears it.
  vtkSetMacro(AbortRead, int);
  vtkGetMacro(AbortRead, int);
  ///@}
  /// 1 when the last ReadData stopped because AbortRead was set.
  vtkGetMacro(ReadAborted, int);

  /// What the last ReadData did to place a DICOM series where its tags say ("Gantry tilt 18.5
  /// degrees corrected; ..."), also given to the volume as its description; "" when nothing
  /// was needed. Not saved with the scene: the next read says it again.
  vtkGetStringMacro(ReadNote);

  /// Non-zero when `fileName` (this node's FileName when null) is of a kind it reads: a
  /// directory with a DICOM series or a file an ITK reader accepts. Reads headers at most.
  int CanReadFile(const char* fileName = nullptr);

  /// Reads FileName into `refNode`, which must be a volume node. Returns 1 on success.
  int ReadData(vtkSCNXNode* refNode);

protected:
  vtkSCNXVolumeArchetypeStorageNode();
  ~vtkSCNXVolumeArchetypeStorageNode() override;

  char* FileName = nullptr;
  int CenterImage = 0;
  int SingleFile = 0;
  int UseOrientationFromFile = 1;
  char* SeriesUID = nullptr;
  int AbortRead = 0;
  int ReadAborted = 0;
  char* ReadNote = nullptr;

private:
  vtkSetStringMacro(ReadNote);
  vtkSCNXVolumeArchetypeStorageNode(const vtkSCNXVolumeArchetypeStorageNode&) = delete;
  void operator=(const vtkSCNXVolumeArchetypeStorageNode&) = delete;
};

#endif
