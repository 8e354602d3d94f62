/// vtkAcuvanePlanStep is the second step: the operator clicks the target and the skin entry point
/// on the planning image in the "Red" view. The step stores both points in the parameter node and
/// marks them in its plan fiducial list ("Target", "Entry"), shows their coordinates, the
/// insertion angle and depth, draws a magenta rubber band from the first point to the pointer,
/// a translucent path in the "Red" view, and asks the overlay for its needle guide; leaving the
/// step with Next adds the overlay's depth lines.
///
/// Contracts:
/// - Clicks and mouse moves arrive from the panel; the step acts only while it is the wizard's
///   current step and the node works on its planning volume ("Planning").
/// - Points are RAS (mm): a click at "Red" view pixel (x, y) is XYToRAS * (x, y, 0, 1) of the Red
///   slice node, which includes the slice offset. EntryPointWorld and TargetPointWorld are in
///   the Red renderer's world frame (view pixels, see vtkLumoraSliceViewer), where the slice
///   node's RASToXY puts the points, as it puts the plan's fiducials; the path is drawn again
///   there whenever the view's zoom, pan or offset changes (RedViewChanged).
/// - After the second click the plan is complete and further clicks are ignored until Reset.
/// - Every operation returns quietly without a panel (before BuildGUI, after TearDownGUI).
/// - Its name is "2/5. Plan" until it is first shown and "2/4. Plan" whenever it has been shown.
#ifndef vtkAcuvanePlanStep_h
#define vtkAcuvanePlanStep_h

#include "vtkAcuvaneStep.h"

#include <vtkSmartPointer.h> // for the owned widgets and actors

#include <string>

class vtkActor;
class vtkKWCheckButtonWithLabel;
class vtkKWEntry;
class vtkKWEntrySet;
class vtkKWEntryWithLabel;
class vtkKWFrame;
class vtkKWLabel;
class vtkKWPushButton;
class vtkLumoraSliceGUI;
class vtkSCNXAcuvaneModuleNode;

class vtkAcuvanePlanStep : public vtkAcuvaneStep
{
public:
  static vtkAcuvanePlanStep* New();
  vtkTypeMacro(vtkAcuvanePlanStep, vtkAcuvaneStep);
  void PrintSelf(ostream& os, vtkIndent indent) override;
  void CollectRevisions(ostream& os) override;

  /// Builds the page once, places it again on every showing and shows the node's plan.
  void ShowUserInterface() override;
  /// The wizard moves on; the overlay then draws its depth lines (only with a planning volume).
  void Validate() override;
  void RemoveGUIObservers() override;
  /// The base's part; the wizard's message line is cleared while it still shows this step's text.
  void HideUserInterface() override;
  /// "Reset plan" runs Reset; the angle and depth entries keep the plan's values.
  void ProcessGUIEvents(vtkObject* caller, unsigned long event, void* callData) override;

  /// Draws the plan's path in the "Red" view: a translucent cylinder through the entry along
  /// the entry-target line, reaching the target on one side and as far beyond the entry on the
  /// other. Nothing is drawn when both points fall on the same place in the view.
  virtual void OverlayNeedleGuide();
  /// The "Red" view's slice node changed (zoom, pan, offset, size): a path shown is drawn
  /// again where the view now shows the plan.
  void RedViewChanged();
  /// Forgets the plan (a new experiment, a loaded one): points, tilt, fiducials, guides, page.
  /// With a non-zero tilt the "Red" orientation saved in the node is put back.
  virtual void Reset();

  /// Every left click of the "Red" view (the caller is its interactor style), forwarded by the
  /// panel; the step decides whether it concerns the plan.
  virtual void ProcessImageClickEvents(vtkObject* caller, unsigned long event, void* callData);
  /// Mouse moves of the "Red" view: the rubber band follows while one point is set.
  virtual void ProcessMouseMoveEvent(vtkObject* caller, unsigned long event, void* callData);
  /// Shows the node's points, angle and depth on the page (angle and depth empty while the
  /// points coincide: there is no path).
  void PopulateControlsOnLoadPlanning();
  /// Takes the path out of the "Red" view.
  void RemoveOverlayNeedleGuide();

  ///@{
  /// The plan cycle: NumberOfClicks is 0 or 1 between events; PlanningComplete is true from the
  /// second click to Reset.
  vtkGetMacro(NumberOfClicks, int);
  vtkGetMacro(PlanningComplete, bool);
  ///@}
  vtkGetVector3Macro(EntryPointWorld, double);
  vtkGetVector3Macro(TargetPointWorld, double);
  /// The rubber band, owned; invisible except while one point is set.
  vtkActor* GetMouseLineActor();
  /// The path in the "Red" view, owned; null before the first plan.
  vtkActor* GetNeedleGuideActor();

protected:
  vtkAcuvanePlanStep();
  ~vtkAcuvanePlanStep() override;

  /// Runs AddGUIObservers.
  virtual void InstallCallbacks();
  /// Observes the reset button and the angle and depth entries; adds the rubber band to the
  /// "Red" view.
  void AddGUIObservers();
  /// Empties every entry of the page and the message label.
  void ResetControls();
  /// True when |b - a| < 0.0001; false when either is NaN.
  static bool DoubleEqual(double a, double b);

private:
  vtkAcuvanePlanStep(const vtkAcuvanePlanStep&) = delete;
  void operator=(const vtkAcuvanePlanStep&) = delete;

  void CreatePage();
  /// The panel's "Red" view, or null without panel or host.
  vtkLumoraSliceGUI* GetRedSliceGUI();
  /// The panel's node when it works on its planning volume, else null.
  vtkSCNXAcuvaneModuleNode* GetPlanningNode();
  /// The shown value of the angle or depth entry after the operator changed it.
  void KeepPlanValue(vtkKWEntry* entry, const char* caption);
  /// Writes the wizard's message line and remembers the text as this step's.
  void ShowMessage(const std::string& text);

  vtkSmartPointer<vtkKWFrame> ResetFrame;
  vtkSmartPointer<vtkKWPushButton> ResetButton;
  vtkSmartPointer<vtkKWFrame> OrderFrame;
  vtkSmartPointer<vtkKWCheckButtonWithLabel> OrderCheckButton;
  vtkSmartPointer<vtkKWFrame> EntryFrame;
  vtkSmartPointer<vtkKWLabel> EntryCaption;
  vtkSmartPointer<vtkKWEntrySet> EntryCoordinates;
  vtkSmartPointer<vtkKWFrame> TargetFrame;
  vtkSmartPointer<vtkKWLabel> TargetCaption;
  vtkSmartPointer<vtkKWEntrySet> TargetCoordinates;
  vtkSmartPointer<vtkKWEntryWithLabel> AngleEntry;
  vtkSmartPointer<vtkKWEntryWithLabel> DepthEntry;
  vtkSmartPointer<vtkKWFrame> TiltFrame;
  vtkSmartPointer<vtkKWEntryWithLabel> TiltEntry;
  vtkSmartPointer<vtkKWLabel> MessageLabel;

  vtkSmartPointer<vtkActor> MouseLineActor;
  double EntryPointWorld[3] = { 0.0, 0.0, 0.0 };
  double TargetPointWorld[3] = { 0.0, 0.0, 0.0 };
  bool PlanningComplete = false;
  int NumberOfClicks = 0;
  vtkSmartPointer<vtkActor> NeedleGuideActor;
  bool ProcessingGUIEvent = false;
  const bool TargetFirstDefault = true;
  /// The last text this step put on the wizard's message line.
  std::string Message;
};

#endif
