/// vtkAcuvanePhantomImageWriter writes one phantom volume (int16 voxels, i fastest) as NRRD and
/// as a DICOM CT series of one file per slice, with fixed UIDs, dates and tags so that the
/// files are identical from run to run. The geometry is given as the IJK-to-RAS matrix (voxel
/// index to RAS millimetres) and converted to the LPS frame both formats store.
#ifndef vtkAcuvanePhantomImageWriter_h
#define vtkAcuvanePhantomImageWriter_h

#include <vtkNew.h>
#include <vtkObject.h>

#include <cstdint>
#include <string>
#include <vector>

class vtkMatrix4x4;

class vtkAcuvanePhantomImageWriter : public vtkObject
{
public:
  static vtkAcuvanePhantomImageWriter* New();
  vtkTypeMacro(vtkAcuvanePhantomImageWriter, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// Voxel counts along i, j, k; default 0 0 0.
  vtkSetVector3Macro(Dimensions, int);
  vtkGetVector3Macro(Dimensions, int);
  ///@}

  /// Copies the matrix; it must be a scaled rotation (no shear). Default identity.
  void SetIJKToRASMatrix(vtkMatrix4x4* ijkToRAS);

  ///@{
  /// DICOM series number (default 1) and description (default empty); the number also keeps
  /// the series' UIDs apart.
  vtkSetMacro(SeriesNumber, int);
  vtkGetMacro(SeriesNumber, int);
  vtkSetStringMacro(SeriesDescription);
  vtkGetStringMacro(SeriesDescription);
  ///@}

  ///@{
  /// Each returns true on success, otherwise false with the reason in GetErrorText().
  bool WriteNRRD(const std::vector<int16_t>& voxels, const std::string& fileName);
  bool WriteDICOMSeries(const std::vector<int16_t>& voxels, const std::string& directory);
  ///@}

  const char* GetErrorText() const { return this->ErrorText.c_str(); }

protected:
  vtkAcuvanePhantomImageWriter();
  ~vtkAcuvanePhantomImageWriter() override;

private:
  vtkAcuvanePhantomImageWriter(const vtkAcuvanePhantomImageWriter&) = delete;
  void operator=(const vtkAcuvanePhantomImageWriter&) = delete;

  bool CheckSize(const std::vector<int16_t>& voxels);

  int Dimensions[3] = { 0, 0, 0 };
  vtkNew<vtkMatrix4x4> IJKToRAS;
  int SeriesNumber = 1;
  char* SeriesDescription = nullptr;
  std::string ErrorText;
};

#endif
