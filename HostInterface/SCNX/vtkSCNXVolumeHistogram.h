/// vtkSCNXVolumeHistogram derives automatic display settings of a scalar volume from the
/// histogram of its voxels: Otsu's threshold splits background (air, padding) from the object,
/// and the window spans the object's voxels from their 1st to their 99th percentile, so that a
/// few very bright or dark voxels (metal, padding values) do not flatten the contrast.
///
/// Non-finite values are ignored. An empty or constant array gives window 1 around its value.
///
/// A large volume is counted on an even sample of its voxels (every k-th, k prime, so that the
/// sample does not fall into the columns of the rows): the minimum and the maximum stay exact,
/// and the window and level differ from those of the whole count by at most one grey level of
/// the window.
#ifndef vtkSCNXVolumeHistogram_h
#define vtkSCNXVolumeHistogram_h

#include <vtkObject.h>

#include <vector>

class vtkDataArray;

class vtkSCNXVolumeHistogram : public vtkObject
{
public:
  static vtkSCNXVolumeHistogram* New();
  vtkTypeMacro(vtkSCNXVolumeHistogram, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// Number of bins between the minimum and the maximum; default 4096.
  vtkSetClampMacro(NumberOfBins, int, 2, 1 << 20);
  vtkGetMacro(NumberOfBins, int);
  ///@}

  ///@{
  /// The most voxels counted; a larger array is sampled. Default 2^22; 0 counts every voxel.
  vtkSetClampMacro(MaximumNumberOfSamples, vtkIdType, 0, VTK_ID_MAX);
  vtkGetMacro(MaximumNumberOfSamples, vtkIdType);
  ///@}

  /// Histograms the first component of `scalars`. Returns 0 for a null array.
  int Compute(vtkDataArray* scalars);

  vtkGetMacro(Minimum, double);
  vtkGetMacro(Maximum, double);
  /// Lowest value of the object (Otsu's threshold between background and object).
  vtkGetMacro(BackgroundThreshold, double);
  vtkGetMacro(Window, double);
  vtkGetMacro(Level, double);

protected:
  vtkSCNXVolumeHistogram();
  ~vtkSCNXVolumeHistogram() override;

private:
  vtkSCNXVolumeHistogram(const vtkSCNXVolumeHistogram&) = delete;
  void operator=(const vtkSCNXVolumeHistogram&) = delete;

  int NumberOfBins = 4096;
  vtkIdType MaximumNumberOfSamples = vtkIdType(1) << 22;
  double Minimum = 0.0;
  double Maximum = 0.0;
  double BackgroundThreshold = 0.0;
  double Window = 1.0;
  double Level = 0.0;
};

#endif
