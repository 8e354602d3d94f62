/// vtkAcuvaneOverlayAnnotations holds the texts of the overlay display that do not belong to the
/// plan: the patient's "L" and "R", placed beside the patient's sides as the image shows them,
/// the list of calibration keys, the table position shown while inserting, and, in a bottom
/// corner, the breath-hold gate's state ("Gate IN 0.8 mm", "Gate OUT 6.3 mm") and where the
/// tracked tip is against the slice ("Tip 3.0 mm S of slice"). vtkAcuvaneSecondaryMonitor
/// owns one and calls it on set-up and on every refresh.
///
/// Positions are display pixels of the overlay window (origin bottom-left), W x H = the screen
/// dimensions passed in. Every text is a vtkTextActorFlippable mirrored with the monitor's flips,
/// so that it reads correctly through the mirror.
#ifndef vtkAcuvaneOverlayAnnotations_h
#define vtkAcuvaneOverlayAnnotations_h

#include <vtkObject.h>
#include <vtkSmartPointer.h>

class vtkMatrix4x4;
class vtkRenderer;
class vtkTextActorFlippable;

class vtkAcuvaneOverlayAnnotations : public vtkObject
{
public:
  static vtkAcuvaneOverlayAnnotations* New();
  vtkTypeMacro(vtkAcuvaneOverlayAnnotations, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The places of the orientation labels (display positions of the text's bottom-left).
  enum LabelPlace
  {
    TopLeft,      ///< (40, H - 50)
    TopRight,     ///< (W - 50, H - 50)
    TopMiddle,    ///< (W / 2 - 10, H - 95), below the top row's centred texts
    BottomMiddle, ///< (W / 2 - 10, 20)
    NumberOfLabelPlaces
  };
  void UpdateCornerPositions(const int screen[2]);
  /// Entry TopLeft to BottomMiddle; null otherwise.
  const double* GetLabelCornerPosition(int entry);

  /// Places the labels and the calibration keys for a window of `screen` pixels and adds them
  /// and the table position text to the renderer. The keys stand between the top corners;
  /// on a narrow overlay they are centred there and drawn smaller (down to 14 points) to fit.
  void AddToRenderer(vtkRenderer* renderer, const int screen[2], bool horizontalFlip,
    bool verticalFlip);

  /// Shows "Table position: <mm> mm" at the top centre when `insertStep`, else hides it.
  void UpdateTablePosition(bool insertStep, double tablePosition, bool horizontalFlip,
    const int screen[2]);
  /// Places "L" and "R" beside the patient's left and right as `rasToOverlay` (RAS to overlay
  /// pixels, the transform that draws the image) puts them: at the top corners when the
  /// left-right axis runs across the overlay, at the middle of the top and bottom edges when it
  /// runs up and down; hidden when the slice is across it. Mirrors the labels and the
  /// calibration keys with the flips.
  void UpdateOrientationLabels(vtkMatrix4x4* rasToOverlay, bool horizontalFlip, bool verticalFlip);

  void ShowCalibrationControls(bool show);

  ///@{
  /// The bottom corner's texts; an empty text hides one. The gate's is green while `in`, orange
  /// out; the tip's green when the slice shows the tip, yellow near it, orange-red farther.
  void SetBreathHoldGate(const char* text, bool in);
  void SetTipToSlice(const char* text, int look);
  ///@}
  /// Places the bottom corner's texts, the gate's along the bottom and the tip's above it, in
  /// the bottom corner farther from the planned path from `entryPixel` to `targetPixel`
  /// (overlay pixels): the depth labels lie along the path, the orientation labels in the top
  /// corners and the middle of the edges. Mirrored with the flips.
  void PlaceBottomTexts(const double entryPixel[2], const double targetPixel[2],
    bool horizontalFlip, bool verticalFlip, const int screen[2]);

  vtkTextActorFlippable* GetLeftLabelText();
  vtkTextActorFlippable* GetRightLabelText();
  vtkTextActorFlippable* GetCalibrationControlsText();
  vtkTextActorFlippable* GetTablePositionText();
  vtkTextActorFlippable* GetBreathHoldGateText();
  vtkTextActorFlippable* GetTipToSliceText();

protected:
  vtkAcuvaneOverlayAnnotations();
  ~vtkAcuvaneOverlayAnnotations() override;

private:
  vtkAcuvaneOverlayAnnotations(const vtkAcuvaneOverlayAnnotations&) = delete;
  void operator=(const vtkAcuvaneOverlayAnnotations&) = delete;

  void PlaceLabel(vtkTextActorFlippable* label, LabelPlace place);
  /// Places the calibration keys in the top row, clear of the corner labels.
  void PlaceCalibrationKeys(vtkRenderer* renderer, const int screen[2]);

  vtkSmartPointer<vtkTextActorFlippable> CalibrationControlsText;
  vtkSmartPointer<vtkTextActorFlippable> TablePositionText;
  vtkSmartPointer<vtkTextActorFlippable> BreathHoldGateText;
  vtkSmartPointer<vtkTextActorFlippable> TipToSliceText;
  vtkSmartPointer<vtkTextActorFlippable> LeftLabelText;
  vtkSmartPointer<vtkTextActorFlippable> RightLabelText;
  double LabelCornerPositions[NumberOfLabelPlaces][2] = {};
};

#endif
