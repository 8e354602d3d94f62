/// vtkAcuvaneStudyFieldsPanel is the "Study" part of the panel's Experiment frame: the study's
/// record of the experiment in the parameter node, as the experiment file saves it. "Operator:",
/// "Condition:" (for example "overlay" or "freehand"), "Target:" and "Note:" are free text;
/// "Passes:" (needle redirections) and "Control scans:" whole numbers, empty when not stated;
/// "Outcome:" one of "not stated", "hit" and "miss".
///
/// Contracts:
/// - An entry's value goes into the node when it changes (Return or leaving the entry); a count
///   that is not a whole number of at least 0 is refused with an operator message, and the
///   entry shows the node's value again.
/// - The node is referenced, not owned (the panel holds it); UpdateFromNode shows its values,
///   which the panel calls after a load and a new experiment.
#ifndef vtkAcuvaneStudyFieldsPanel_h
#define vtkAcuvaneStudyFieldsPanel_h

#include "vtkKWObject.h"

#include <vtkSmartPointer.h> // for the owned widgets

class vtkCallbackCommand;
class vtkKWEntryWithLabel;
class vtkKWFrameWithLabel;
class vtkKWMenuButtonWithLabel;
class vtkKWWidget;
class vtkSCNXAcuvaneModuleNode;

class vtkAcuvaneStudyFieldsPanel : public vtkKWObject
{
public:
  static vtkAcuvaneStudyFieldsPanel* New();
  vtkTypeMacro(vtkAcuvaneStudyFieldsPanel, vtkKWObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Builds the frame in `parent` and packs it, once; takes the application of `parent`.
  void Create(vtkKWWidget* parent);
  bool IsCreated() const { return this->Frame != nullptr; }

  /// The node written and shown; null (the default) writes nothing and shows empty fields.
  void SetNode(vtkSCNXAcuvaneModuleNode* node);
  /// Shows the node's values in the fields.
  void UpdateFromNode();

  /// The entries, in the order of their labels: "Operator:", "Condition:", "Target:",
  /// "Passes:", "Control scans:", "Note:"; the outcome's menu sits beside "Target:".
  enum Field
  {
    OperatorEntry,
    ConditionEntry,
    TargetEntry,
    PassesEntry,
    ControlScansEntry,
    NoteEntry,
    NumberOfEntries
  };

protected:
  vtkAcuvaneStudyFieldsPanel();
  ~vtkAcuvaneStudyFieldsPanel() override;

private:
  vtkAcuvaneStudyFieldsPanel(const vtkAcuvaneStudyFieldsPanel&) = delete;
  void operator=(const vtkAcuvaneStudyFieldsPanel&) = delete;

  static void Changed(vtkObject* caller, unsigned long event, void* clientData, void* callData);
  void TakeValue(vtkObject* caller, void* callData);

  vtkSCNXAcuvaneModuleNode* Node = nullptr; // held by the panel
  vtkSmartPointer<vtkKWFrameWithLabel> Frame;
  vtkSmartPointer<vtkKWEntryWithLabel> Entries[NumberOfEntries];
  vtkSmartPointer<vtkKWMenuButtonWithLabel> OutcomeMenu;
  vtkSmartPointer<vtkCallbackCommand> Command;
};

#endif
