/// vtkAcuvaneInsertStep is the third step: the operator inserts the needle under the overlay. Its
/// page loads a tracker configuration (tool ports, registration matrices, tool-tip offset) into
/// the parameter node, edits the tool-tip offset, and shows or hides the overlay's real-time
/// needle line; Next clears the depth lines and the real-time needle tip from the overlay.
///
/// Contracts:
/// - Its name is "3/5. Insert" until it is first shown and "3/4. Insert" whenever it has been
///   shown. The page is built on the first ShowUserInterface and placed again on every one.
/// - Events of the page act only while the parameter node has a planning volume in use.
/// - Tracking is not built: "Connect to tracker:" and "Start logging" stay disabled, the tracker
///   status and the needle tip position stay empty, and the tracking operations do nothing.
/// - Every operation is a script command and returns quietly without a panel (after TearDownGUI).
#ifndef vtkAcuvaneInsertStep_h
#define vtkAcuvaneInsertStep_h

#include "vtkAcuvaneStep.h"

#include <vtkSmartPointer.h> // for the owned widgets

#include <string>

class vtkKWCheckButton;
class vtkKWCheckButtonWithLabel;
class vtkKWEntry;
class vtkKWEntrySet;
class vtkKWFrame;
class vtkKWFrameWithLabel;
class vtkKWLabel;
class vtkKWLoadSaveButton;

class vtkAcuvaneInsertStep : public vtkAcuvaneStep
{
public:
  static vtkAcuvaneInsertStep* New();
  vtkTypeMacro(vtkAcuvaneInsertStep, vtkAcuvaneStep);
  void PrintSelf(ostream& os, vtkIndent indent) override;
  void CollectRevisions(ostream& os) override;

  /// Builds the page once, places it in the wizard's client area and observes its widgets.
  void ShowUserInterface() override;
  /// Lets the wizard move on, then removes the depth lines and the real-time needle tip from
  /// the overlay.
  void Validate() override;

  void RemoveGUIObservers() override;
  void ProcessGUIEvents(vtkObject* caller, unsigned long event, void* callData) override;

  /// Nothing of the insertion is kept between experiments: a new experiment leaves the page,
  /// its loaded configuration and its offsets as they are.
  virtual void Reset();

  /// Reads ConfigFileName into the parameter node, all or nothing. The status reads "Config file
  /// read correctly" and the offset entries show the node's tool-tip offset, or "Config file
  /// could not be read" with the reason on the wizard's message line.
  void LoadConfigButtonCallback();

  ///@{
  /// Tracking and its log are not built yet: these do nothing.
  void TrackerTimerEvent() {}
  void LogFileSaveButtonCallback() {}
  void LogFileCheckButtonCallback(bool) {}
  ///@}

  ///@{
  /// The configuration file read by LoadConfigButtonCallback, and the log file chosen with "Log
  /// file" (kept, not written); both empty by default.
  vtkSetStdStringFromCharMacro(ConfigFileName);
  vtkGetCharFromStdStringMacro(ConfigFileName);
  vtkGetCharFromStdStringMacro(LogFileName);
  ///@}

  ///@{
  /// The page's controls, for tests; null until the page is first shown.
  vtkKWLabel* GetConfigStatusLabel();
  vtkKWLoadSaveButton* GetConfigButton();
  vtkKWCheckButtonWithLabel* GetNeedleLineCheckButton();
  vtkKWEntrySet* GetOffsetEntries();
  ///@}

protected:
  vtkAcuvaneInsertStep();
  ~vtkAcuvaneInsertStep() override;

  /// Observes the configuration and log file dialogs, the needle-line check button and the
  /// three offset entries; removes these observers first.
  void AddGUIObservers();

  ///@{
  /// Tracking is not built yet: these do nothing.
  virtual void PopulateControls() {}
  virtual void InstallCallbacks() {}
  void ResetControls() {}
  void ConnectTrackerCallback(bool) {}
  void WriteTrackingRecordToFile(double, const double*) {}
  ///@}

private:
  vtkAcuvaneInsertStep(const vtkAcuvaneInsertStep&) = delete;
  void operator=(const vtkAcuvaneInsertStep&) = delete;

  void BuildPage(vtkKWFrame* clientArea);
  void PlacePage();
  /// Stores the three offset entries in the node; a text that is not a number stores nothing
  /// and is reported.
  void ToolTipOffsetChanged();
  /// The three offset entries from the node's tool-tip offset.
  void ShowToolTipOffset();
  /// The wizard's message line; ClearMessage clears only a message this step wrote.
  void TellOperator(const std::string& message);
  void ClearMessage();
  vtkKWEntry* OffsetEntry(int axis);

  vtkSmartPointer<vtkKWFrameWithLabel> ConfigFrame;
  vtkSmartPointer<vtkKWLabel> ConfigStatusLabel;
  vtkSmartPointer<vtkKWLoadSaveButton> ConfigButton;
  vtkSmartPointer<vtkKWFrameWithLabel> TrackerFrame;
  vtkSmartPointer<vtkKWCheckButtonWithLabel> ConnectCheckButton;
  vtkSmartPointer<vtkKWCheckButtonWithLabel> NeedleLineCheckButton;
  vtkSmartPointer<vtkKWLabel> TrackerStatusLabel;
  vtkSmartPointer<vtkKWFrameWithLabel> NeedleFrame;
  vtkSmartPointer<vtkKWFrame> TipRow;
  vtkSmartPointer<vtkKWLabel> TipCaption;
  vtkSmartPointer<vtkKWEntrySet> TipPositionEntries;
  vtkSmartPointer<vtkKWFrame> OffsetRow;
  vtkSmartPointer<vtkKWLabel> OffsetCaption;
  vtkSmartPointer<vtkKWEntrySet> OffsetEntries;
  vtkSmartPointer<vtkKWFrameWithLabel> LoggingFrame;
  vtkSmartPointer<vtkKWLabel> LoggingStatusLabel;
  vtkSmartPointer<vtkKWLoadSaveButton> LogFileButton;
  vtkSmartPointer<vtkKWCheckButton> StartLoggingButton;

  std::string ConfigFileName;
  std::string LogFileName;
  /// The last text this step put on the wizard's message line.
  std::string Message;
  bool ProcessingGUIEvent = false;
};

#endif
