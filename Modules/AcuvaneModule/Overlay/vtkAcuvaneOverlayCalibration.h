/// vtkAcuvaneOverlayCalibration draws what calibrating shows on the overlay display: the scale
/// check (a 10 mm grid of the slice plane, every fifth line heavier, and a 100 mm ruler along
/// each axis from the slice-plane origin, with millimetre ticks) and the point calibration's
/// marks (the crosshair the operator places, each pair's mark on the overlay and where the
/// calibration now draws its feature). vtkAcuvaneSecondaryMonitor owns one and calls it on
/// set-up and on every refresh.
///
/// Frames: the pattern is built in slice-plane millimetres and drawn through `sliceToOverlay`
/// (slice-plane mm to overlay pixels: the inverse of the calibration, the transform that draws
/// the image), so it is mirrored, turned and shifted exactly like the image. Overlay pixel
/// (i, j) is the centre of the window's pixel i, j (origin bottom-left). The renderer is not
/// referenced: the overlay owns both.
#ifndef vtkAcuvaneOverlayCalibration_h
#define vtkAcuvaneOverlayCalibration_h

#include <vtkObject.h>
#include <vtkSmartPointer.h>

#include <array>
#include <vector>

class vtkActor2D;
class vtkMatrix4x4;
class vtkPolyData;
class vtkRenderer;
class vtkTextActorFlippable;

class vtkAcuvaneOverlayCalibration : public vtkObject
{
public:
  static vtkAcuvaneOverlayCalibration* New();
  vtkTypeMacro(vtkAcuvaneOverlayCalibration, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Adds the actors to the renderer (after the image, so they are drawn over it).
  void AddToRenderer(vtkRenderer* renderer);

  ///@{
  /// Whether the scale check is shown. Default off.
  void SetScaleCheckVisibility(bool shown);
  bool GetScaleCheckVisibility() const { return this->ScaleCheckShown; }
  ///@}

  /// Rebuilds what is shown for a window of `screen` pixels: the pattern when shown, the marks
  /// where they are.
  void Update(vtkMatrix4x4* sliceToOverlay, const int screen[2], bool horizontalFlip,
    bool verticalFlip);

  ///@{
  /// The crosshair at an overlay pixel, or hidden. Default hidden.
  void ShowCrosshair(const double pixel[2]);
  void HideCrosshair();
  bool GetCrosshairShown() const { return this->CrosshairShown; }
  const double* GetCrosshair() const { return this->Crosshair.data(); }
  ///@}

  /// The pairs marked so far: each one's overlay pixel (a small square) and its feature's
  /// slice-plane point (a small cross where the calibration draws it, joined to the square).
  void SetPairs(const std::vector<std::array<double, 2>>& overlayPixels,
    const std::vector<std::array<double, 2>>& slicePoints);

  ///@{
  /// The actors, for tests: thin grid lines, heavy grid lines, the rulers, the marks.
  vtkActor2D* GetGridActor();
  vtkActor2D* GetHeavyGridActor();
  vtkActor2D* GetRulerActor();
  vtkActor2D* GetMarksActor();
  vtkTextActorFlippable* GetRulerText();
  ///@}

protected:
  vtkAcuvaneOverlayCalibration();
  ~vtkAcuvaneOverlayCalibration() override;

private:
  vtkAcuvaneOverlayCalibration(const vtkAcuvaneOverlayCalibration&) = delete;
  void operator=(const vtkAcuvaneOverlayCalibration&) = delete;

  void BuildPattern(vtkMatrix4x4* sliceToOverlay, const int screen[2]);
  void BuildMarks(vtkMatrix4x4* sliceToOverlay);

  vtkSmartPointer<vtkActor2D> GridActor;
  vtkSmartPointer<vtkActor2D> HeavyGridActor;
  vtkSmartPointer<vtkActor2D> RulerActor;
  vtkSmartPointer<vtkActor2D> MarksActor;
  vtkSmartPointer<vtkTextActorFlippable> RulerText;
  bool ScaleCheckShown = false;
  bool CrosshairShown = false;
  std::array<double, 2> Crosshair{};
  std::vector<std::array<double, 2>> PairPixels;
  std::vector<std::array<double, 2>> PairPoints;
  /// What Update built from last: the mapping, the screen, flips, what is shown, the marks.
  std::vector<double> BuiltFor;
};

#endif
