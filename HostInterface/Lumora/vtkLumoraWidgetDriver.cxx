/*
 * Lets a script operate widgets by name: Find or FindByCaption locates a widget, an action works
 * it, and GetValue reads back what it shows. Apart from ChooseFile, the actions and GetValue first
 * go from a labelled widget to the control inside it, then choose what to do by trying casts in
 * order. Refusals are returned as text that names the widget, so a script can report them as they
 * are. The class holds no state; the widgets themselves carry it between calls.
 */
#include "vtkLumoraWidgetDriver.h"

#include "vtkKWCheckButton.h"
#include "vtkKWCheckButtonWithLabel.h"
#include "vtkKWEntry.h"
#include "vtkKWEntryWithLabel.h"
#include "vtkKWLabel.h"
#include "vtkKWLoadSaveButton.h"
#include "vtkKWLoadSaveDialog.h"
#include "vtkKWMenu.h"
#include "vtkKWMenuButton.h"
#include "vtkKWMenuButtonWithLabel.h"
#include "vtkKWPushButton.h"
#include "vtkKWScaleWithEntry.h"
#include "vtkKWWidget.h"
#include "vtkTclUtil.h"

#include <vtkObjectFactory.h>

#include <sstream>

vtkObjectFactoryNewMacro(vtkLumoraWidgetDriver);

namespace
{
// The control a labelled widget holds; other widgets are their own control.
vtkKWWidget* Control(vtkKWWidget* widget)
{
  if (auto* entry = vtkKWEntryWithLabel::SafeDownCast(widget))
  {
    return entry->GetWidget();
  }
  if (auto* check = vtkKWCheckButtonWithLabel::SafeDownCast(widget))
  {
    return check->GetWidget();
  }
  if (auto* menu = vtkKWMenuButtonWithLabel::SafeDownCast(widget))
  {
    return menu->GetWidget();
  }
  return widget;
}

// Builds texts such as ".kw3.kw7 (vtkKWEntry) is not editable": the Tk path, the class, then the
// reason.
std::string Refusal(vtkKWWidget* widget, const char* what)
{
  return std::string(widget->GetWidgetName()) + " (" + widget->GetClassName() + ") " + what;
}

// Drops one colon at most: "Level:" becomes "Level", "Level::" becomes "Level:".
std::string WithoutColon(std::string text)
{
  if (!text.empty() && text.back() == ':')
  {
    text.pop_back();
  }
  return text;
}

// A labelled widget answers with its label, not with the text of the control inside. Kinds not
// tried here, such as a plain entry or menu button, give an empty caption and so cannot be found
// by one.
std::string Caption(vtkKWWidget* widget)
{
  if (auto* labelled = vtkKWWidgetWithLabel::SafeDownCast(widget))
  {
    return labelled->GetLabelText();
  }
  if (auto* button = vtkKWPushButton::SafeDownCast(widget))
  {
    return button->GetText();
  }
  if (auto* check = vtkKWCheckButton::SafeDownCast(widget))
  {
    return check->GetText();
  }
  return std::string();
}
}

// Tries the word as a Tk path first and asks the interpreter only when no widget has that path.
vtkKWWidget* vtkLumoraWidgetDriver::Find(Tcl_Interp* interp, const std::string& word)
{
  if (vtkKWWidget* widget = vtkKWWidget::FindWidget(word.c_str()))
  {
    return widget;
  }
  if (!interp)
  {
    return nullptr;
  }
  int error = 0;
  auto* widget =
    static_cast<vtkKWWidget*>(vtkTclGetPointerFromObject(word.c_str(), "vtkKWWidget", interp, error));
  // A script command can name an object whose Tk widget does not exist yet; that counts as not
  // found, since the actions need a created widget.
  return !error && widget && widget->IsCreated() ? widget : nullptr;
}

std::vector<std::string> vtkLumoraWidgetDriver::FindByCaption(const std::string& caption)
{
  std::vector<std::string> paths;
  for (vtkKWWidget* widget : vtkKWWidget::GetCreatedWidgets())
  {
    const std::string shown = Caption(widget);
    // Widgets without a caption are skipped first, else an empty `caption` would match them all.
    if (!shown.empty() && WithoutColon(shown) == WithoutColon(caption) && widget->IsCreated())
    {
      paths.emplace_back(widget->GetWidgetName());
    }
  }
  return paths;
}

std::string vtkLumoraWidgetDriver::Press(vtkKWWidget* widget)
{
  vtkKWWidget* control = Control(widget);
  // The inner control's enabled state decides, not that of the labelled widget around it.
  if (!control->GetEnabled())
  {
    return Refusal(control, "is disabled");
  }
  // Must come before the push button test: a load/save button is a push button too, so the cast
  // below would accept it and Invoke would open the dialog.
  if (vtkKWLoadSaveButton::SafeDownCast(control))
  {
    return Refusal(control, "opens a file dialog: give it the file instead");
  }
  if (auto* button = vtkKWPushButton::SafeDownCast(control))
  {
    button->Invoke();
    return std::string();
  }
  if (auto* check = vtkKWCheckButton::SafeDownCast(control))
  {
    check->Invoke();
    return std::string();
  }
  return Refusal(control, "cannot be pressed");
}

std::string vtkLumoraWidgetDriver::Type(vtkKWWidget* widget, const std::string& text)
{
  vtkKWWidget* control = Control(widget);
  auto* entry = vtkKWEntry::SafeDownCast(control);
  // A scale is typed into through its own entry, so a refusal below names that entry and not the
  // scale.
  if (auto* scale = vtkKWScaleWithEntry::SafeDownCast(control))
  {
    entry = scale->GetEntry();
  }
  if (!entry)
  {
    return Refusal(control, "takes no text");
  }
  return entry->CommitValue(text.c_str()) ? std::string() : Refusal(entry, "is not editable");
}

std::string vtkLumoraWidgetDriver::Check(vtkKWWidget* widget, int state)
{
  auto* check = vtkKWCheckButton::SafeDownCast(Control(widget));
  if (!check)
  {
    return Refusal(widget, "is not a check button");
  }
  // Any nonzero `state` means 1: with the button at 1, a state of 5 clicks nothing. Since Press is
  // not reached, a disabled button already in the wanted state gives success, not a refusal.
  if (check->GetSelectedState() == (state ? 1 : 0))
  {
    return std::string();
  }
  return Press(check);
}

std::string vtkLumoraWidgetDriver::Pick(vtkKWWidget* widget, const std::string& label)
{
  auto* button = vtkKWMenuButton::SafeDownCast(Control(widget));
  if (!button)
  {
    return Refusal(widget, "is not a menu button");
  }
  if (!button->GetEnabled())
  {
    return Refusal(button, "is disabled");
  }
  vtkKWMenu* menu = button->GetMenu();
  // The index is not tested on its own; a label the menu lacks is refused through InvokeItem's
  // result.
  return menu->InvokeItem(menu->GetIndexOfItem(label.c_str()))
    ? std::string()
    : Refusal(button, ("has no entry " + label).c_str());
}

std::string vtkLumoraWidgetDriver::ChooseFile(vtkKWWidget* widget, const std::string& fileName)
{
  auto* button = vtkKWLoadSaveButton::SafeDownCast(widget);
  if (!button)
  {
    return Refusal(widget, "is not a load/save button");
  }
  if (!button->GetEnabled())
  {
    return Refusal(button, "is disabled");
  }
  // The answer the dialog gives when the operator picks this file.
  vtkKWLoadSaveDialog* dialog = button->GetLoadSaveDialog();
  // The name goes into the dialog before the event is raised, because the call data is the
  // dialog's own file name, read back from it. An empty name raises the event with null call data.
  dialog->SetFileName(fileName.c_str());
  dialog->GenerateLastPath(fileName.c_str());
  dialog->InvokeEvent(vtkKWLoadSaveDialog::DialogClosedEvent,
    fileName.empty() ? nullptr : const_cast<char*>(dialog->GetFileName()));
  return std::string();
}

std::string vtkLumoraWidgetDriver::GetValue(vtkKWWidget* widget)
{
  vtkKWWidget* control = Control(widget);
  if (auto* entry = vtkKWEntry::SafeDownCast(control))
  {
    return entry->GetValue();
  }
  if (auto* scale = vtkKWScaleWithEntry::SafeDownCast(control))
  {
    std::ostringstream text;
    // The stream's default format keeps six significant digits: 12.3456789 reads back as
    // "12.3457".
    text << scale->GetValue();
    return text.str();
  }
  if (auto* check = vtkKWCheckButton::SafeDownCast(control))
  {
    return std::to_string(check->GetSelectedState());
  }
  if (auto* menu = vtkKWMenuButton::SafeDownCast(control))
  {
    return menu->GetValue();
  }
  // Before the push button case for the same reason as in Press: otherwise the button's text would
  // come back, not its file.
  if (auto* file = vtkKWLoadSaveButton::SafeDownCast(control))
  {
    return file->GetFileName();
  }
  if (auto* button = vtkKWPushButton::SafeDownCast(control))
  {
    return button->GetText();
  }
  if (auto* label = vtkKWLabel::SafeDownCast(control))
  {
    return label->GetText();
  }
  // An unknown kind of widget gives the same empty text as an empty entry.
  return std::string();
}

void vtkLumoraWidgetDriver::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
