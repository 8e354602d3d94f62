/// vtkAcuvanePointCalibrationPanel is the "Point calibration" part of the calibrate step's
/// page: the operator marks features of a calibration phantom twice, in the "Red" view and on
/// the overlay, and fits the calibration's rotation and translation to the pairs
/// (vtkAcuvanePointCalibration), seeing the RMS residual, the worst pair, each pair's
/// leave-one-out error and the scale the pairs imply.
///
/// Marking: with "Mark pairs:" checked, a click in the "Red" view takes the feature's point and
/// puts a crosshair on the overlay where the calibration now draws it; the mouse over the
/// overlay window or the arrow keys (in the "Red" view, one pixel a press) move it, and a click
/// on the overlay or Enter places it: the pair is marked. "Fit" fits the pairs; "Remove last
/// pair" and "Clear pairs" take them back.
///
/// Contracts:
/// - Red-view points are taken in the Red slice plane (mm), overlay points in overlay pixels
///   (origin bottom-left); the fit keeps the node's flips and pixel size.
/// - A refused fit (fewer than 3 distinct pairs, on one line) changes no calibration and says
///   why on the wizard's message line. A fit sets the node's rotation and translation and its
///   point calibration record, which the calibration file keeps.
/// - While the crosshair is out, a Tcl timer (PointerInterval ms) runs PointerTick; it stops when
///   the crosshair is placed, marking stops, SetGUI(nullptr) or the panel goes. The pairs and
///   the crosshair are on the overlay only while marking. The module panel is referenced, not
///   owned.
#ifndef vtkAcuvanePointCalibrationPanel_h
#define vtkAcuvanePointCalibrationPanel_h

#include "vtkKWObject.h"

#include <vtkSmartPointer.h> // for the owned widgets and the fit

#include <array>
#include <string>
#include <utility>
#include <vector>

class vtkAcuvaneModuleGUI;
class vtkAcuvanePointCalibration;
class vtkCommand;
class vtkKWCheckButtonWithLabel;
class vtkKWFrameWithLabel;
class vtkKWLabel;
class vtkKWPushButton;
class vtkKWWidget;

class vtkAcuvanePointCalibrationPanel : public vtkKWObject
{
public:
  static vtkAcuvanePointCalibrationPanel* New();
  vtkTypeMacro(vtkAcuvanePointCalibrationPanel, vtkKWObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Builds the "Point calibration" frame in `parent` once; later calls do nothing.
  void Create(vtkKWWidget* parent);
  vtkKWFrameWithLabel* GetFrame();

  /// The module panel, for the node, the overlay and the wizard; null stops marking.
  void SetGUI(vtkAcuvaneModuleGUI* gui);

  void AddGUIObservers(vtkCommand* command);
  void RemoveGUIObservers(vtkCommand* command);
  /// The page's own widgets; false for another caller.
  bool ProcessGUIEvents(vtkObject* caller, unsigned long event);

  ///@{
  /// Marking pairs on or off ("Mark pairs:"); off takes back a pair half marked.
  void SetMarking(bool marking);
  bool GetMarking() const { return this->Marking; }
  ///@}
  /// A feature clicked in the "Red" view (mm of the Red slice plane): while marking, starts its
  /// pair and puts out the crosshair. False when not marking.
  bool MarkRedViewPoint(const double slice[2]);
  /// A key of the "Red" view while the crosshair is out: arrows move it a pixel, "Return" or
  /// "KP_Enter" places it. True when the key was taken (the view must not act on it too).
  bool ProcessKey(const char* keySym);
  /// Moves the crosshair to an overlay pixel (kept on the screen).
  void MoveCrosshair(const double pixel[2]);
  /// Places the crosshair: the pending pair is marked.
  void PlaceCrosshair();
  /// One look at the pointer over the overlay: the crosshair follows it, a left click there
  /// places it. Schedules the next look while the crosshair is out.
  void PointerTick();
  void RemoveLastPair();
  void ClearPairs();
  /// Fits the pairs; false when refused (the calibration unchanged).
  bool Fit();
  /// The results shown, from the node's point calibration record ("not measured" without).
  void UpdateResults();

  /// The pairs and the last fit; owned, exists from construction.
  vtkAcuvanePointCalibration* GetCalibration();
  /// The texts shown, for tests.
  std::string GetStatusText();
  std::string GetResultText();
  bool HasPendingPoint() const { return this->Pending; }

  /// Milliseconds between looks at the pointer.
  static constexpr unsigned long PointerInterval = 30;

protected:
  vtkAcuvanePointCalibrationPanel();
  ~vtkAcuvanePointCalibrationPanel() override;

private:
  vtkAcuvanePointCalibrationPanel(const vtkAcuvanePointCalibrationPanel&) = delete;
  void operator=(const vtkAcuvanePointCalibrationPanel&) = delete;

  /// The fit's geometry from the overlay and the node: pixel size, screen centre, flips.
  void TakeGeometry();
  /// Crosshair and pairs onto the overlay, then a redraw.
  void ShowMarks();
  void ShowStatus();
  void ScheduleTick();
  void CancelTick();
  void Say(const std::string& text);
  /// The page's widgets with the event observed of each; none before Create.
  std::vector<std::pair<vtkObject*, unsigned long>> ObservedWidgets();

  vtkAcuvaneModuleGUI* GUI = nullptr; // owns the step that owns this panel
  vtkSmartPointer<vtkAcuvanePointCalibration> Calibration;
  vtkSmartPointer<vtkKWFrameWithLabel> Frame;
  vtkSmartPointer<vtkKWCheckButtonWithLabel> MarkCheckButton;
  vtkSmartPointer<vtkKWPushButton> FitButton;
  vtkSmartPointer<vtkKWPushButton> RemoveLastButton;
  vtkSmartPointer<vtkKWPushButton> ClearButton;
  vtkSmartPointer<vtkKWLabel> StatusLabel;
  vtkSmartPointer<vtkKWLabel> ResultLabel;
  bool Marking = false;
  bool Pending = false;                // a Red-view point waits for its overlay point
  std::array<double, 2> PendingPoint{}; // slice plane, mm
  std::array<double, 2> Crosshair{};   // overlay pixel
  bool LeftWasDown = false;
  std::array<int, 2> LastPointer{ { -1, -1 } };
  void* TimerToken = nullptr; // the pending Tcl timer, or null
};

#endif
