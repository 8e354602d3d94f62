/*
 * Builds a panel page with one button and answers its press with a message. The button object
 * exists from construction, but its widget is made only in BuildGUI, once the page is found.
 */
#include "vtkLumoraExampleModuleGUI.h"

#include <vtkKWFrame.h>
#include <vtkKWPushButton.h>
#include <vtkLumoraApplication.h>
#include <vtkLumoraModuleUIPanel.h>

#include <vtkCallbackCommand.h>
#include <vtkObjectFactory.h>

namespace
{
const char* const PageName = "Example";
// The widget kit's event of a pressed button.
const unsigned long ButtonPressedEvent = 10000;
}

vtkObjectFactoryNewMacro(vtkLumoraExampleModuleGUI);

vtkLumoraExampleModuleGUI::vtkLumoraExampleModuleGUI() = default;
vtkLumoraExampleModuleGUI::~vtkLumoraExampleModuleGUI() = default;

void vtkLumoraExampleModuleGUI::BuildGUI()
{
  this->GetUIPanel()->AddPage(PageName, PageName, nullptr);
  vtkKWFrame* page = this->GetUIPanel()->GetPageWidget(PageName);
  // Returning here leaves the button without a parent or widget.
  if (!page)
  {
    vtkErrorMacro("BuildGUI: the module page cannot be made (no application)");
    return;
  }
  // The parent comes before Create, because a Tk widget's path name starts with its parent's; pack
  // then needs that name.
  this->HelloButton->SetParent(page);
  this->HelloButton->Create();
  this->HelloButton->SetText("Say hello");
  this->Script("pack %s -side top -anchor nw -padx 2 -pady 2", this->HelloButton->GetWidgetName());
}

void vtkLumoraExampleModuleGUI::AddGUIObservers()
{
  this->HelloButton->AddObserver(ButtonPressedEvent, this->GetGUICallbackCommand());
}

void vtkLumoraExampleModuleGUI::RemoveGUIObservers()
{
  // Matching both event and command leaves the button's other observers attached.
  this->HelloButton->RemoveObservers(ButtonPressedEvent, this->GetGUICallbackCommand());
}

void vtkLumoraExampleModuleGUI::ProcessGUIEvents(vtkObject* caller, unsigned long event, void*)
{
  // Events from other callers fall through without effect.
  if (caller == this->HelloButton.GetPointer() && event == ButtonPressedEvent)
  {
    vtkLumoraApplication::GetInstance()->InformationMessage("Hello from the example module");
  }
}
