/*
 * Shows the application's message log in a text window, formatting it from the log each time
 * instead of keeping a copy. The constructor subscribes one command to the four message events;
 * each event then rewrites the text if the window is displayed.
 */
#include "vtkLumoraMessageLogWindow.h"

#include "vtkKWText.h"
#include "vtkKWTextWindow.h"
#include "vtkKWTextWithScrollbars.h"

#include <vtkCallbackCommand.h>
#include <vtkObjectFactory.h>

#include <ctime>

vtkObjectFactoryNewMacro(vtkLumoraMessageLogWindow);

vtkLumoraMessageLogWindow::vtkLumoraMessageLogWindow()
  : Window(vtkSmartPointer<vtkKWTextWindow>::New())
  , Command(vtkSmartPointer<vtkCallbackCommand>::New())
{
  this->Window->SetTitle("Messages");
  this->Window->GetTextWidget()->GetWidget()->QuickFormattingOff();
  this->Command->SetClientData(this);
  this->Command->SetCallback(&vtkLumoraMessageLogWindow::MessageTold);
  vtkLumoraApplication* app = vtkLumoraApplication::GetInstance();
  const unsigned long events[] = { vtkLumoraApplication::ErrorMessageEvent,
    vtkLumoraApplication::InformationMessageEvent, vtkLumoraApplication::WarningMessageEvent,
    vtkLumoraApplication::DetailMessageEvent };
  for (int i = 0; i < 4; ++i)
  {
    // The tags let the destructor remove exactly these observers. The command holds a plain
    // pointer to this object, which would dangle if the application could still call it.
    this->Tags[i] = app->AddObserver(events[i], this->Command);
  }
}

vtkLumoraMessageLogWindow::~vtkLumoraMessageLogWindow()
{
  for (unsigned long tag : this->Tags)
  {
    vtkLumoraApplication::GetInstance()->RemoveObserver(tag);
  }
}

std::string vtkLumoraMessageLogWindow::FormatMessage(const vtkLumoraApplication::Message& message)
{
  const std::time_t seconds = static_cast<std::time_t>(message.Time);
  std::tm local{};
  // Fills the caller's own struct, unlike localtime, whose static result other calls may
  // overwrite.
  localtime_r(&seconds, &local);
  // "14:02:07" needs 8 characters and the terminating null, so 16 is ample.
  char time[16];
  std::strftime(time, sizeof(time), "%H:%M:%S", &local);
  return std::string(time) + " " + vtkLumoraApplication::GetKindName(message.Kind) + ": " +
    message.Text;
}

std::string vtkLumoraMessageLogWindow::FormatLog()
{
  vtkLumoraApplication* app = vtkLumoraApplication::GetInstance();
  std::string log;
  for (int n = 0; n < app->GetNumberOfMessages(); ++n)
  {
    log += FormatMessage(app->GetNthMessage(n)) + "\n";
  }
  return log;
}

void vtkLumoraMessageLogWindow::Display()
{
  // The constructor runs before a caller can set an application on this object, so it is passed on
  // here, before the window is shown.
  this->Window->SetApplication(this->GetApplication());
  this->Window->GetTextWidget()->GetWidget()->SetText(FormatLog().c_str());
  this->Window->Display();
}

vtkKWTextWindow* vtkLumoraMessageLogWindow::GetWindow()
{
  return this->Window;
}

void vtkLumoraMessageLogWindow::MessageTold(vtkObject*, unsigned long, void* clientData, void*)
{
  auto* self = static_cast<vtkLumoraMessageLogWindow*>(clientData);
  // A hidden window is left stale on purpose: Display refills it before showing it.
  if (self->Window->IsDisplayed())
  {
    // Replaces the whole text, so the work for each message grows with the length of the log.
    self->Window->GetTextWidget()->GetWidget()->SetText(FormatLog().c_str());
  }
}

void vtkLumoraMessageLogWindow::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Displayed: " << this->Window->IsDisplayed() << "\n";
}
