/// vtkAcuvaneExperimentFile saves and loads the parameter node's experiment (calibration, plan,
/// validation, step times) and knows whether it changed since it was last saved, loaded or
/// begun.
///
/// Contracts:
/// - Without a node nothing is saved or loaded (both return false, no file is opened) and
///   nothing is unsaved.
/// - Save replaces the file whole or not at all; a failure keeps the previous baseline.
/// - Load reads the whole file or stream first: one that does not read changes nothing;
///   otherwise `beforeChange` runs, the node takes the values, and they are the new baseline.
#ifndef vtkAcuvaneExperimentFile_h
#define vtkAcuvaneExperimentFile_h

#include <vtkWeakPointer.h>

#include <functional>
#include <iosfwd>
#include <string>

class vtkSCNXAcuvaneModuleNode;

class vtkAcuvaneExperimentFile
{
public:
  void SetNode(vtkSCNXAcuvaneModuleNode* node);

  /// The experiment as a save would write it now; empty without a node.
  std::string GetText() const;
  /// Whether the experiment differs from the baseline.
  bool HasUnsavedChanges() const;
  /// The experiment as it is now becomes the baseline (a new experiment begun).
  void MarkSaved();

  bool Save(const char* fileName, std::string& error);
  bool Load(const char* fileName, const std::function<void()>& beforeChange);
  bool Load(std::istream& in, const std::function<void()>& beforeChange);

private:
  vtkWeakPointer<vtkSCNXAcuvaneModuleNode> Node;
  std::string Baseline;
};

#endif
