/*
 * Builds a frame of six text entries and an outcome menu, and keeps them in step with a parameter
 * node. UpdateFromNode carries the node's values to the widgets; Changed and TakeValue carry an
 * edit back. One callback command observes the entries and the menu, so TakeValue finds the edited
 * field by comparing the caller. SetNode and Create may come in either order, because both finish
 * by refreshing the fields.
 */
#include "vtkAcuvaneStudyFieldsPanel.h"

#include "vtkAcuvaneStep.h"
#include "vtkKWEntry.h"
#include "vtkKWEntryWithLabel.h"
#include "vtkKWFrame.h"
#include "vtkKWFrameWithLabel.h"
#include "vtkKWMenu.h"
#include "vtkKWMenuButton.h"
#include "vtkKWMenuButtonWithLabel.h"
#include "vtkLumoraApplication.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkCallbackCommand.h>
#include <vtkObjectFactory.h>

#include <string>

vtkObjectFactoryNewMacro(vtkAcuvaneStudyFieldsPanel);

namespace
{
// Indexed by the Field enum, as are Balloons, places in Create and values in UpdateFromNode: a new
// or moved field must be changed in all four. An entry left out here would be a null pointer.
const char* const Labels[vtkAcuvaneStudyFieldsPanel::NumberOfEntries] = { "Operator:",
  "Condition:", "Target:", "Passes:", "Control scans:", "Note:" };
const char* const Balloons[vtkAcuvaneStudyFieldsPanel::NumberOfEntries] = {
  "Who did the insertion", "The study's condition, for example overlay or freehand",
  "The target aimed at (pairs the conditions in the report)",
  "Needle redirections; empty: not stated", "Control scans taken; empty: not stated",
  "A note on the experiment" };
// The outcome's menu labels; the first stands for the node's empty outcome.
const char* const Outcomes[] = { "not stated", "hit", "miss" };

// A std::string must not be built from a null pointer, so null becomes empty text.
std::string Text(const char* text)
{
  return text ? text : "";
}

// The reverse of ReadCount: -1 gives empty text, which reads back as -1, while 0 stays "0", a
// stated count.
std::string CountText(int count)
{
  return count >= 0 ? std::to_string(count) : std::string();
}

// A count as typed: empty (-1, not stated) or a whole number of at least 0. False otherwise.
bool ReadCount(const std::string& text, int& count)
{
  if (text.empty())
  {
    count = -1;
    return true;
  }
  // Nine digits give at most 999999999, which fits a 32-bit int, so std::stoi cannot overflow.
  // Only digits pass: "007" reads as 7, while "-1", "2.5" and " 3" are refused.
  if (text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
  {
    return false;
  }
  count = std::stoi(text);
  return true;
}
}

vtkAcuvaneStudyFieldsPanel::vtkAcuvaneStudyFieldsPanel()
  : Command(vtkSmartPointer<vtkCallbackCommand>::New())
{
  // The command carries a plain pointer to this panel, which Changed casts back.
  this->Command->SetCallback(&vtkAcuvaneStudyFieldsPanel::Changed);
  this->Command->SetClientData(this);
}

// The widgets are reference counted and may outlive the panel, so the command is taken off them
// before its pointer to the panel goes stale. The pointers are null if Create never ran.
vtkAcuvaneStudyFieldsPanel::~vtkAcuvaneStudyFieldsPanel()
{
  for (auto& entry : this->Entries)
  {
    if (entry)
    {
      entry->GetWidget()->RemoveObserver(this->Command);
    }
  }
  if (this->OutcomeMenu)
  {
    this->OutcomeMenu->GetWidget()->GetMenu()->RemoveObserver(this->Command);
  }
}

void vtkAcuvaneStudyFieldsPanel::Create(vtkKWWidget* parent)
{
  if (this->IsCreated() || !parent)
  {
    return;
  }
  this->SetApplication(parent->GetApplication());
  // IsCreated is true from here on, though the entries and the menu do not exist yet; nothing may
  // call UpdateFromNode before they are all built.
  this->Frame = vtkAcuvaneStep::CreateWidgetIn<vtkKWFrameWithLabel>(parent);
  this->Frame->SetLabelText("Study");
  this->Frame->Script("pack %s -side top -anchor nw -fill x -padx 2 -pady 2",
    this->Frame->GetWidgetName());
  vtkKWFrame* inside = this->Frame->GetFrame();
  // Two columns keep the frame short: the panel scrolls, and the wizard sits below it.
  const int places[NumberOfEntries][2] = { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 2, 0 }, { 2, 1 },
    { 3, 0 } };
  for (int field = 0; field < NumberOfEntries; ++field)
  {
    auto& entry = this->Entries[field];
    entry = vtkAcuvaneStep::CreateWidgetIn<vtkKWEntryWithLabel>(inside);
    entry->SetLabelText(Labels[field]);
    entry->SetBalloonHelpString(Balloons[field]);
    const bool count = field == PassesEntry || field == ControlScansEntry;
    entry->GetWidget()->SetWidth(field == NoteEntry ? 40 : (count ? 5 : 14));
    entry->GetWidget()->AddObserver(vtkKWEntry::EntryValueChangedEvent, this->Command);
    inside->Script("grid %s -row %d -column %d -columnspan %d -sticky w -padx 2 -pady 2",
      entry->GetWidgetName(), places[field][0], places[field][1], field == NoteEntry ? 2 : 1);
  }
  this->OutcomeMenu = vtkAcuvaneStep::CreateWidgetIn<vtkKWMenuButtonWithLabel>(inside);
  this->OutcomeMenu->SetLabelText("Outcome:");
  this->OutcomeMenu->SetBalloonHelpString("Whether the needle hit its target");
  vtkKWMenu* menu = this->OutcomeMenu->GetWidget()->GetMenu();
  for (const char* outcome : Outcomes)
  {
    menu->AddRadioButton(outcome);
  }
  this->OutcomeMenu->GetWidget()->SetValue(Outcomes[0]);
  menu->AddObserver(vtkKWMenu::MenuItemInvokedEvent, this->Command);
  // Row 1, column 1 is the cell that places leaves free: "Target:" takes row 1, column 0, and the
  // counts share row 2.
  inside->Script("grid %s -row 1 -column 1 -sticky w -padx 2 -pady 2",
    this->OutcomeMenu->GetWidgetName());
  // Shows a node set before Create, when UpdateFromNode had returned without doing anything.
  this->UpdateFromNode();
}

void vtkAcuvaneStudyFieldsPanel::SetNode(vtkSCNXAcuvaneModuleNode* node)
{
  // Only the pointer is kept, so the node must stay alive until another node or null is set.
  this->Node = node;
  this->UpdateFromNode();
}

void vtkAcuvaneStudyFieldsPanel::UpdateFromNode()
{
  if (!this->IsCreated())
  {
    return;
  }
  vtkSCNXAcuvaneModuleNode* node = this->Node;
  const std::string values[NumberOfEntries] = {
    node ? Text(node->GetOperator()) : "",
    node ? Text(node->GetCondition()) : "",
    node ? Text(node->GetTarget()) : "",
    node ? CountText(node->GetPasses()) : "",
    node ? CountText(node->GetControlScans()) : "",
    node ? Text(node->GetNote()) : "",
  };
  for (int field = 0; field < NumberOfEntries; ++field)
  {
    this->Entries[field]->GetWidget()->SetValue(values[field].c_str());
  }
  const std::string outcome = node ? node->GetOutcome() : "";
  // An empty outcome shows as "not stated", the reverse of the translation in TakeValue.
  this->OutcomeMenu->GetWidget()->SetValue(outcome.empty() ? Outcomes[0] : outcome.c_str());
}

void vtkAcuvaneStudyFieldsPanel::Changed(
  vtkObject* caller, unsigned long, void* clientData, void* callData)
{
  static_cast<vtkAcuvaneStudyFieldsPanel*>(clientData)->TakeValue(caller, callData);
}

void vtkAcuvaneStudyFieldsPanel::TakeValue(vtkObject* caller, void* callData)
{
  vtkSCNXAcuvaneModuleNode* node = this->Node;
  if (!node || !this->IsCreated())
  {
    return;
  }
  vtkKWMenu* menu = this->OutcomeMenu->GetWidget()->GetMenu();
  // The observer sits on the menu inside the labelled button, so that menu is the caller to
  // compare with, not OutcomeMenu itself.
  if (caller == menu)
  {
    // The entry picked, from the event: the button may show it only after this observer.
    const char* picked = callData ? menu->GetItemLabel(*static_cast<int*>(callData)) : nullptr;
    if (picked)
    {
      // "not stated" is a label only and is stored as empty text; "hit" and "miss" are stored as
      // they read.
      node->SetOutcome(std::string(picked) == Outcomes[0] ? "" : picked);
    }
    return;
  }
  for (int field = 0; field < NumberOfEntries; ++field)
  {
    if (caller != this->Entries[field]->GetWidget())
    {
      continue;
    }
    const std::string value = Text(this->Entries[field]->GetWidget()->GetValue());
    switch (field)
    {
      case OperatorEntry:
        node->SetOperator(value.c_str());
        break;
      case ConditionEntry:
        node->SetCondition(value.c_str());
        break;
      case TargetEntry:
        node->SetTarget(value.c_str());
        break;
      case NoteEntry:
        node->SetNote(value.c_str());
        break;
      // Only the two count entries get here, since the four text fields have their own cases.
      default:
      {
        int count = -1;
        if (!ReadCount(value, count))
        {
          vtkLumoraApplication::GetInstance()->ErrorMessage(
            (std::string(Labels[field]) + " \"" + value +
              "\" is no whole number: leave it empty when it is not stated")
              .c_str());
          // The node has not been touched yet, so refreshing from it replaces the refused text.
          // With 3 passes stored, typing "x" brings back "3".
          this->UpdateFromNode();
          return;
        }
        if (field == PassesEntry)
        {
          node->SetPasses(count);
        }
        else
        {
          node->SetControlScans(count);
        }
      }
    }
    // An event comes from one widget, so the search ends at the first match.
    return;
  }
}

void vtkAcuvaneStudyFieldsPanel::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Node: " << this->Node << "\n";
  os << indent << "Created: " << this->IsCreated() << "\n";
}
