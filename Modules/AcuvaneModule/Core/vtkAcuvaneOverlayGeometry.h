/// vtkAcuvaneOverlayGeometry: where the overlay's pixels lie on the Red slice plane.
///
/// Overlay pixels (i, j) have their origin at the bottom-left of a W x H screen. The calibration
/// maps them to the slice plane in millimetres, in the order a point experiences it: the screen
/// centre moves to the origin; pixels become millimetres of the monitor (each flipped axis
/// mirrored); the image turns about the screen centre by the calibration's rotation; the
/// calibration's shift applies in slice-plane millimetres, after the rotation:
///   T(tx, ty) * Rz(rotation) * Scale(fx * px, fy * py) * T(-W/2, -H/2),
/// (px, py) the pixel size in mm (GetPixelSize): the size the operator applied over the pixels
/// it spans when the node has one, else the selected hardware row's SizeX / W and SizeY / H;
/// without a row in the table, the monitor's own measured size over W and H.
#ifndef vtkAcuvaneOverlayGeometry_h
#define vtkAcuvaneOverlayGeometry_h

class vtkSCNXAcuvaneModuleNode;
class vtkTransform;

class vtkAcuvaneOverlayGeometry
{
public:
  /// Concatenates the mapping onto `transform` (in its pre-multiply mode the operations apply in
  /// the reverse of the order they are added). A null node is an uncalibrated overlay: no
  /// flips, rotation or shift, and the measured size.
  static void ComposeOverlayToSlicePlane(vtkSCNXAcuvaneModuleNode* node,
    const int screenDimensions[2], const double measuredSizeMM[2], vtkTransform* transform);
  /// Millimetres per overlay pixel along x and y, as the mapping above uses them.
  static void GetPixelSize(vtkSCNXAcuvaneModuleNode* node, const int screenDimensions[2],
    const double measuredSizeMM[2], double pixelSize[2]);
};

#endif
