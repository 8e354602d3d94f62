/// vtkAcuvanePhantomGenerator writes the embedded default data set: the phantom's volumes
/// (vtkAcuvanePhantomVolumes) and sample calibration, experiment and tracker configuration files
/// written through the module's own writers, with a README. Every run writes the same bytes.
///
/// Layout under the output directory: the volumes' (planning/, planning.nrrd, validation/,
/// validation.nrrd), calibration.xml, experiment.xml, tracker.cfg and README.txt.
#ifndef vtkAcuvanePhantomGenerator_h
#define vtkAcuvanePhantomGenerator_h

#include <vtkObject.h>

#include <cstdint>
#include <string>
#include <vector>

class vtkMatrix4x4;

class vtkAcuvanePhantomGenerator : public vtkObject
{
public:
  static vtkAcuvanePhantomGenerator* New();
  vtkTypeMacro(vtkAcuvanePhantomGenerator, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// Folder to write into; created when missing. No default.
  vtkSetStringMacro(OutputDirectory);
  vtkGetStringMacro(OutputDirectory);
  ///@}

  /// Writes every file. Returns 1 on success; on failure reports why and returns 0.
  int Write();

protected:
  vtkAcuvanePhantomGenerator();
  ~vtkAcuvanePhantomGenerator() override;

private:
  vtkAcuvanePhantomGenerator(const vtkAcuvanePhantomGenerator&) = delete;
  void operator=(const vtkAcuvanePhantomGenerator&) = delete;

  std::string Path(const char* relative) const;

  char* OutputDirectory = nullptr;
};

#endif
