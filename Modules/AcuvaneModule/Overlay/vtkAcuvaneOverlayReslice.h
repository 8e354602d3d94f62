/// vtkAcuvaneOverlayReslice is the overlay's reslice: one slice of a one-component
/// volume, linearly interpolated and mapped through a vtkLookupTable to 8-bit luminance or RGBA
/// in the same pass, as vtkImageResliceToColors does, with a loop made for that one case. On
/// 16-bit volumes (CT, MR) and processors with AVX2 the interior of the volume goes eight pixels
/// at a time, in single precision.
///
/// The loop runs when the slice is oblique to the volume's axes or the vector loop serves the
/// volume (along the axes VTK's own path is faster than the scalar loop), the output is
/// luminance or RGBA, the interpolation linear, the transform linear (reslice axes and/or a
/// linear reslice transform), the table a vtkLookupTable with a linear scale, and no other
/// option (wrap, mirror, slab, stencil, bypass) is on; otherwise vtkImageResliceToColors runs
/// unchanged. Points up to the border thickness (half a voxel)
/// outside the volume take the value of its edge; beyond that the pixel is the background colour
/// in output units, as vtkImageReslice takes it (its first component in the luminance output).
///
/// SetOutputMemory lets the RGBA output be memory that is not the output's own (an X
/// shared-memory image): the reslice then writes the picture where it is shown, with no copy.
#ifndef vtkAcuvaneOverlayReslice_h
#define vtkAcuvaneOverlayReslice_h

#include <vtkImageResliceToColors.h>

class vtkAcuvaneOverlayReslice : public vtkImageResliceToColors
{
public:
  static vtkAcuvaneOverlayReslice* New();
  vtkTypeMacro(vtkAcuvaneOverlayReslice, vtkImageResliceToColors);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Memory (not owned, at least 4 * `pixels` bytes) that RGBA output of exactly `pixels`
  /// pixels is written into from the next update on, rows of the output extent one after the
  /// other; other output keeps its own memory. Null (the default) gives the output its own.
  /// The memory must outlive its use by the output's scalars.
  void SetOutputMemory(unsigned char* memory, vtkIdType pixels);

protected:
  vtkAcuvaneOverlayReslice();
  ~vtkAcuvaneOverlayReslice() override;

  void AllocateOutputData(vtkImageData* output, vtkInformation* outInfo, int* extent) override;
  using Superclass::AllocateOutputData;

  void ThreadedRequestData(vtkInformation* request, vtkInformationVector** inputVector,
    vtkInformationVector* outputVector, vtkImageData*** inData, vtkImageData** outData,
    int extent[6], int threadId) override;

private:
  vtkAcuvaneOverlayReslice(const vtkAcuvaneOverlayReslice&) = delete;
  void operator=(const vtkAcuvaneOverlayReslice&) = delete;

  /// Whether the loop of this class serves the current settings and data.
  bool SliceLoopApplies(vtkImageData* input, vtkImageData* output);

  unsigned char* OutputMemory = nullptr;
  vtkIdType OutputMemoryPixels = 0;
  /// The caller's memory the output's scalars are, if they are.
  void* GivenMemory = nullptr;
};

#endif
