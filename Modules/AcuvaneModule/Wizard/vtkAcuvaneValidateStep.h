/// vtkAcuvaneValidateStep is the last step: on the validation volume, shown in the "Red" view,
/// the operator clicks where the needle actually entered and then where its tip ended. The step
/// stores both points in the parameter node, draws the actual axis in magenta, and shows the
/// actual depth, the entry and target errors against the plan, the error split (lateral, along
/// the path, 3D angle) and the times of the first three steps; further clicks along the
/// needle's shaft give its bend. The wizard's OK button becomes "Start over" (a new experiment).
///
/// Contracts:
/// - Clicks count only while this is the wizard's current step, the node has a validation
///   volume and uses it, and the click is a left press on the "Red" view's interactor style. The
///   first click is always the entry, the second the tip; each click after them is a point of
///   the shaft (vtkSCNXAcuvaneModuleNode::AddValidateShaftPoint, up to its maximum), until Reset
///   ("Reset validation") clears them all.
/// - A value that has no meaning (no plan, no validation, no shaft point) shows as an empty
///   field, never 0.
/// - A click becomes RAS through the "Red" slice node's XY-to-RAS matrix (view pixel (x, y, 0)).
///   The axis is drawn where the slice node's RASToXY puts the two points, and again whenever
///   the view's zoom, pan or offset changes (RedViewChanged).
/// - The time on this step is the panel's step timer's, like that of the other steps; the step
///   keeps no time of its own.
/// - Its name is "4/5. Validate" until it is first shown and "4/4. Validate" whenever it has been
///   shown.
/// - Every operation returns quietly without a panel (after the panel's TearDownGUI).
#ifndef vtkAcuvaneValidateStep_h
#define vtkAcuvaneValidateStep_h

#include "vtkAcuvaneStep.h"

#include <istream>
#include <ostream>

class vtkActor;
class vtkKWEntrySet;
class vtkKWEntryWithLabel;
class vtkKWFrame;
class vtkKWFrameWithLabel;
class vtkKWLabel;
class vtkKWPushButton;
class vtkKWWidget;
class vtkLumoraSliceGUI;
class vtkSCNXAcuvaneModuleNode;

class vtkAcuvaneValidateStep : public vtkAcuvaneStep
{
public:
  static vtkAcuvaneValidateStep* New();
  vtkTypeMacro(vtkAcuvaneValidateStep, vtkAcuvaneStep);
  void PrintSelf(ostream& os, vtkIndent indent) override;
  void CollectRevisions(ostream& os) override;

  /// Builds the page the first time, places it and turns OK into "Start over".
  void ShowUserInterface() override;

  void RemoveGUIObservers() override;
  /// The "Reset validation" button, only while the validation volume is in use and a planning
  /// volume exists; the "Send to PACS" button (SendToPACS) at any time.
  void ProcessGUIEvents(vtkObject* caller, unsigned long event, void* callData) override;

  /// Every left click of the "Red" view, forwarded by the panel; the step decides whether it
  /// concerns the validation (see the class comment).
  virtual void ProcessImageClickEvents(vtkObject* caller, unsigned long event, void* callData);
  /// The "Red" view's slice node changed (zoom, pan, offset, size): an axis shown is drawn again
  /// where the view now shows the two points.
  void RedViewChanged();

  /// Forgets the validation: both points (0, 0, 0), no shaft points, no axis, a new pair of
  /// clicks; the page's coordinates, depth and bend are emptied, the errors and times stay
  /// shown.
  virtual void Reset();

  /// "Send to PACS" (the button, and the script command): the record of every step and the
  /// summary go to the host's DICOM destination (vtkAcuvaneModuleGUI::SendToPACS). Returns the
  /// number of images sent off; 0 without a panel or when nothing can be sent (told).
  int SendToPACS();

  /// The "Start over" button: once the operator confirms, the wizard goes back to Calibrate and
  /// the panel resets every step for a new experiment (the step times stay).
  void StartOverNewExperiment();

  ///@{
  /// The validation record (both points and both errors). The stream forms write and read
  /// lines only; reading sets a point from a line of exactly three numbers and leaves the page
  /// alone.
  void SaveValidation(ostream& out);
  void LoadValidation(istream& in);
  ///@}

  /// Saves the record so that the file is either the old one or the complete new one; a failure
  /// is reported to the operator. False without a node (nothing is opened) or on failure.
  bool SaveValidation(const char* fileName);
  /// Loads a whole record or nothing (the refusal is an error of the node) and shows the points.
  bool LoadValidation(const char* fileName);

  /// True from the second click to Reset, while clicks mark the shaft.
  vtkGetMacro(ValidationComplete, bool);

protected:
  vtkAcuvaneValidateStep();
  ~vtkAcuvaneValidateStep() override;

  /// The node's actual entry and target in the coordinate entries.
  virtual void PopulateControls();
  /// OK becomes "Start over"; then AddGUIObservers.
  virtual void InstallCallbacks();
  /// Observes the reset button.
  void AddGUIObservers();
  void ResetControls();
  /// Entry and target errors, the split, the bend and the first three steps' times.
  void PresentValidationErrors();
  void OverlayValidationNeedleAxis();
  void RemoveValidationNeedleAxis();

private:
  vtkAcuvaneValidateStep(const vtkAcuvaneValidateStep&) = delete;
  void operator=(const vtkAcuvaneValidateStep&) = delete;

  vtkSCNXAcuvaneModuleNode* GetNode();
  vtkLumoraSliceGUI* GetRedSliceGUI();
  void CreatePage(vtkKWWidget* parent);
  void PackPage();

  vtkSmartPointer<vtkKWFrame> ResetFrame;
  vtkSmartPointer<vtkKWPushButton> SendButton;
  vtkSmartPointer<vtkKWPushButton> ResetButton;
  vtkSmartPointer<vtkKWFrame> EntryFrame;
  vtkSmartPointer<vtkKWLabel> EntryCaption;
  vtkSmartPointer<vtkKWEntrySet> EntryCoordinates;
  vtkSmartPointer<vtkKWFrame> TargetFrame;
  vtkSmartPointer<vtkKWLabel> TargetCaption;
  vtkSmartPointer<vtkKWEntrySet> TargetCoordinates;
  vtkSmartPointer<vtkKWEntryWithLabel> DepthEntry;
  vtkSmartPointer<vtkKWFrameWithLabel> EvaluationFrame;
  vtkSmartPointer<vtkKWEntryWithLabel> EntryErrorEntry;
  vtkSmartPointer<vtkKWEntryWithLabel> TargetErrorEntry;
  vtkSmartPointer<vtkKWEntryWithLabel> DepthErrorEntry;
  vtkSmartPointer<vtkKWEntryWithLabel> AngleErrorEntry;
  vtkSmartPointer<vtkKWEntryWithLabel> LateralErrorEntry;
  vtkSmartPointer<vtkKWEntryWithLabel> AlongPathErrorEntry;
  vtkSmartPointer<vtkKWEntryWithLabel> AngleError3DEntry;
  vtkSmartPointer<vtkKWEntryWithLabel> BendEntry;
  vtkSmartPointer<vtkKWFrameWithLabel> TimeFrame;
  vtkSmartPointer<vtkKWEntryWithLabel> CalibrationTimeEntry;
  vtkSmartPointer<vtkKWEntryWithLabel> PlanningTimeEntry;
  vtkSmartPointer<vtkKWEntryWithLabel> InsertionTimeEntry;

  /// The actual axis, drawn in the "Red" view's renderer.
  vtkSmartPointer<vtkActor> ValidationAxisActor;
  bool ValidationComplete = false;
  int NumberOfClicks = 0;
  bool ProcessingGUIEvent = false;
};

#endif
