/// vtkSCNXSceneFile writes a scene to scene files and reads scene files into it: the XML format
/// and the file handling around it. The scene's WriteToFile, ReadFromFile, ImportFromFile and
/// their stream and text forms make one for the call; it holds nothing but its scene.
///
/// Contracts:
/// - The format: root <SCNX version="1">, one element per node named by its tag, the attributes
///   as the node's WriteXML writes them. Reading creates nodes of the classes registered with the
///   scene by tag and hands them the attributes through ReadXMLAttributes.
/// - Errors and warnings are the scene's (its ErrorEvent and WarningEvent), where the host and
///   scripts observe them; every call returns 1 on success and 0 on failure.
/// - A file is replaced only once everything is written, through vtkAtomicFileWriter: on
///   failure the old file stays byte for byte; a symbolic link at the name is replaced, its
///   target never written.
/// - Text that is not well-formed XML, has another root or another version, and a file that is
///   missing, cannot be opened or is no regular file (a FIFO, a device: vtkInputFile), are
///   refused with one error, the scene unchanged. Elements
///   whose tag no registered class has are skipped with a warning.
/// - So is a file or text larger than MaximumFileSize, more than MaximumNodes elements under
///   the root, elements nested deeper than MaximumDepth (the root is level 1), an element with more than MaximumAttributes attributes, and an
///   attribute name or value longer than MaximumAttributeLength: the limits are checked before
///   a file is read and as each element starts, before it enters the element tree.
/// - Every node is built before the scene changes; then reading replaces the scene's nodes and
///   importing adds them (the scene gives IDs already taken new ones).
#ifndef vtkSCNXSceneFile_h
#define vtkSCNXSceneFile_h

#include <vtkObject.h>

#include <cstddef> // for size_t

class vtkSCNXScene;
class vtkXMLDataElement;

class vtkSCNXSceneFile : public vtkObject
{
public:
  static vtkSCNXSceneFile* New();
  vtkTypeMacro(vtkSCNXSceneFile, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The scene written and read into; not referenced. Null by default.
  void SetScene(vtkSCNXScene* scene) { this->Scene = scene; }
  vtkSCNXScene* GetScene() { return this->Scene; }
  ///@}

  int WriteToStream(ostream& os);
  int WriteToFile(const char* fileName);

  ///@{
  /// Replace the nodes of the scene with those of a scene file (or text).
  int ReadFromFile(const char* fileName);
  int ReadFromString(const char* text);
  ///@}

  ///@{
  /// Add the nodes of a scene file (or text) to those already in the scene.
  int ImportFromFile(const char* fileName);
  int ImportFromString(const char* text);
  ///@}

  /// What a read accepts, far beyond any real scene (bytes, nodes, levels, attributes per
  /// element). A volume is three nodes; a scene of bare elements reaching the byte limit would
  /// otherwise make millions of nodes and gigabytes.
  static constexpr size_t MaximumFileSize = 16 << 20;
  static constexpr int MaximumNodes = 100000;
  static constexpr size_t MaximumAttributeLength = 1 << 20;
  static constexpr int MaximumDepth = 64;
  static constexpr int MaximumAttributes = 1024;

  /// True for a tag that can be written as an element name: a letter or '_', then letters,
  /// digits, '_', '-' and '.'.
  static bool IsTagName(const char* name);

protected:
  vtkSCNXSceneFile();
  ~vtkSCNXSceneFile() override;

private:
  vtkSCNXSceneFile(const vtkSCNXSceneFile&) = delete;
  void operator=(const vtkSCNXSceneFile&) = delete;

  /// Reports the missing scene; false when there is none.
  bool HasScene();
  int ParseAndLoad(const char* fileName, const char* text, bool replace);
  int Load(vtkXMLDataElement* root, bool replace);

  vtkSCNXScene* Scene = nullptr;
};

#endif
