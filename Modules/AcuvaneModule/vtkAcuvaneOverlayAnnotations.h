/// vtkAcuvaneOverlayAnnotations holds the texts of the overlay display that do not belong to the
/// plan: the patient's "L" and "R", placed by patient position and mirror flips, the list of
/// calibration keys, and the table position shown while inserting. vtkAcuvaneSecondaryMonitor
/// owns one and calls it on set-up and on every refresh.
///
/// Positions are display pixels of the overlay window (origin bottom-left), W x H = the screen
/// dimensions passed in. Every text is a vtkTextActorFlippable mirrored with the monitor's flips,
/// so that it reads correctly through the mirror.
#ifndef vtkAcuvaneOverlayAnnotations_h
#define vtkAcuvaneOverlayAnnotations_h

#include <vtkObject.h>
#include <vtkSmartPointer.h>

class vtkRenderer;
class vtkTextActorFlippable;

class vtkAcuvaneOverlayAnnotations : public vtkObject
{
public:
  static vtkAcuvaneOverlayAnnotations* New();
  vtkTypeMacro(vtkAcuvaneOverlayAnnotations, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Entry 0 (top-left) becomes (40, H - 50), entry 1 (top-right) (W - 50, H - 50). Entry 2
  /// (bottom-right, (W - 50, 50)) is where a label goes that is right but not top.
  void UpdateCornerPositions(const int screen[2]);
  /// Entry 0 to 2; null otherwise.
  const double* GetLabelCornerPosition(int entry);

  /// Places the labels and the calibration keys for a window of `screen` pixels and adds them
  /// and the table position text to the renderer.
  void AddToRenderer(vtkRenderer* renderer, const int screen[2], bool horizontalFlip,
    bool verticalFlip);

  /// Shows "Table position: <mm> mm" at the top centre when `insertStep`, else hides it.
  void UpdateTablePosition(bool insertStep, double tablePosition, bool horizontalFlip,
    const int screen[2]);
  /// Places "L" and "R" by the patient position (the node's PatientPositionEnum) and the flips,
  /// and mirrors the labels and the calibration keys.
  void UpdateOrientationLabels(int patientPosition, bool horizontalFlip, bool verticalFlip);

  void ShowCalibrationControls(bool show);

  vtkTextActorFlippable* GetLeftLabelText();
  vtkTextActorFlippable* GetRightLabelText();
  vtkTextActorFlippable* GetCalibrationControlsText();
  vtkTextActorFlippable* GetTablePositionText();

protected:
  vtkAcuvaneOverlayAnnotations();
  ~vtkAcuvaneOverlayAnnotations() override;

private:
  vtkAcuvaneOverlayAnnotations(const vtkAcuvaneOverlayAnnotations&) = delete;
  void operator=(const vtkAcuvaneOverlayAnnotations&) = delete;

  void PlaceLabel(vtkTextActorFlippable* label, bool right, bool top);

  vtkSmartPointer<vtkTextActorFlippable> CalibrationControlsText;
  vtkSmartPointer<vtkTextActorFlippable> TablePositionText;
  vtkSmartPointer<vtkTextActorFlippable> LeftLabelText;
  vtkSmartPointer<vtkTextActorFlippable> RightLabelText;
  double LabelCornerPositions[3][2] = { { 0, 0 }, { 0, 0 }, { 0, 0 } };
};

#endif
