/// vtkLumoraSliceLogic computes what one slice view ("Red", "Yellow" or "Green") shows: the
/// plane of its slice node cut through its background volume, window/levelled to 8-bit grey, as
/// a 2D image a viewer puts on screen pixel for pixel.
///
/// Contracts:
/// - Output pixel (x, y) is view pixel (x, y): the output has the slice node's Dimensions (x, y,
///   1), origin 0 and spacing 1, and the voxel sampled for it is RAS-to-IJK * XYToRAS * (x, y, 0,
///   1). Only that plane is resampled (vtkImageReslice with SMP), never the whole volume.
/// - Window, level and interpolation are the volume's scalar volume display node's; without one,
///   window 256 and level 128 with linear interpolation. Points outside the volume are black.
/// - The logic follows its slice node, its volume, the volume's image data and display node by
///   their events; the output is brought up to date when the pipeline updates (GetImageData does).
/// - Without a background volume the output is black.
/// - View geometry: FitSliceToBackground shows the whole volume, centred; ZoomBy and PanBy
///   change the view from there and RefitSliceToBackground fits again to the view's current
///   Dimensions keeping that zoom and pan, so a view that changes size still shows the same part
///   of the volume, centred and filling the view.
#ifndef vtkLumoraSliceLogic_h
#define vtkLumoraSliceLogic_h

#include "vtkLumoraLogic.h"

#include <vtkSmartPointer.h>

#include <string>

class vtkAlgorithmOutput;
class vtkImageData;
class vtkImageMapToWindowLevelColors;
class vtkImageReslice;
class vtkMatrix4x4;
class vtkSCNXSliceNode;
class vtkSCNXVolumeNode;

class vtkLumoraSliceLogic : public vtkLumoraLogic
{
public:
  static vtkLumoraSliceLogic* New();
  vtkTypeMacro(vtkLumoraSliceLogic, vtkLumoraLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The view's name ("Red", ...); also the slice node's LayoutName. Empty by default.
  void SetName(const char* name);
  const char* GetName() { return this->Name.c_str(); }
  ///@}

  /// The slice node, made by the logic and observed; never null. Adding it to a scene is the
  /// owner's business (the application logic does).
  vtkSCNXSliceNode* GetSliceNode() { return this->SliceNode; }
  /// Replaces the slice node (null is ignored).
  void SetAndObserveSliceNode(vtkSCNXSliceNode* sliceNode);

  ///@{
  /// Referenced and observed; null by default.
  vtkSCNXVolumeNode* GetBackgroundVolumeNode() { return this->BackgroundVolumeNode; }
  void SetAndObserveBackgroundVolumeNode(vtkSCNXVolumeNode* volume);
  ///@}

  ///@{
  /// Offset of the slice plane along its normal, in mm (see vtkSCNXSliceNode).
  double GetSliceOffset();
  void SetSliceOffset(double offset);
  ///@}

  /// The distance between neighbouring slices of the background volume along the plane's
  /// normal, in mm (the voxel axis most along the normal); 1 without a volume.
  double GetSliceSpacing();

  /// The offsets of the background volume's first and last slice along the plane's normal (the
  /// voxel centres nearest and farthest along it), lowest first. Returns 0 without a volume with
  /// image data.
  int GetSliceOffsetRange(double range[2]);

  /// Whether the plane at `offset` cuts the background volume: it lies within half a slice
  /// spacing of the first or last slice's offset, or between them. 0 without a volume with
  /// image data.
  int IsSliceOffsetInVolume(double offset);

  /// The offset of the background volume's middle slice: slice n / 2 (from 0) of its n slices,
  /// counted from the lowest offset. Returns 0 (and leaves `offset`) without a volume with image
  /// data.
  int GetMiddleSliceOffset(double& offset);

  /// Sets the field of view so that the whole background volume fits into the view (square
  /// pixels) and centres the plane on the volume in-plane, forgetting zoom and pan; the slice
  /// offset stays. Does nothing without a volume with image data.
  void FitSliceToBackground();
  /// Fits as FitSliceToBackground does, then applies the zoom and pan; returns 0 (changing
  /// nothing) without a volume with image data.
  int RefitSliceToBackground();

  /// Magnification against the fitted view (2: things look twice as large); 1 after a fit.
  double GetZoom() { return this->Zoom; }
  /// Multiplies the zoom by `factor` (kept within 1/20 to 50) and refits.
  void ZoomBy(double factor);
  /// Moves the shown part of the plane by (dx, dy) millimetres along the view's x and y axes
  /// (positive dx: the image moves left) and refits.
  void PanBy(double dx, double dy);
  /// The pan, in millimetres from the fitted view's centre along the view's x and y axes.
  const double* GetPan() { return this->Pan; }

  /// The RAS position of view pixel (x, y) on the plane, and the background voxel nearest to it.
  /// Returns 1 with the voxel's value (first component) when the point is inside the volume,
  /// 0 outside it or without a volume (ras is still filled).
  int GetBackgroundValueAtXY(double x, double y, double ras[3], double& value);

  /// The view image: unsigned char, one component. Up to date after Update().
  vtkAlgorithmOutput* GetOutputPort();
  /// Updates the pipeline and returns the view image (owned by the logic).
  vtkImageData* GetImageData();

  /// Volume IJK from view XY (the reslice axes); owned by the logic.
  vtkMatrix4x4* GetXYToIJK() { return this->XYToIJK; }

  void ProcessSCNXEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkLumoraSliceLogic();
  ~vtkLumoraSliceLogic() override;

  /// Brings the reslice and the window/level in line with the nodes.
  void UpdatePipeline();
  /// Sets the field of view and the in-plane centre from the volume's box, zoom and pan.
  int ApplyFit();

private:
  vtkLumoraSliceLogic(const vtkLumoraSliceLogic&) = delete;
  void operator=(const vtkLumoraSliceLogic&) = delete;

  std::string Name;
  vtkSCNXSliceNode* SliceNode = nullptr;             // held through the observer manager
  vtkSCNXVolumeNode* BackgroundVolumeNode = nullptr; // held through the observer manager
  vtkSmartPointer<vtkImageData> Blank;
  vtkSmartPointer<vtkMatrix4x4> XYToIJK;
  vtkSmartPointer<vtkImageReslice> Reslice;
  vtkSmartPointer<vtkImageMapToWindowLevelColors> WindowLevel;
  double Zoom = 1.0;
  double Pan[2] = { 0.0, 0.0 };
};

#endif
