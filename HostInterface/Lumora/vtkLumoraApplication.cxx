/*
 * Keeps the process-wide message log and passes each message on. The public message methods differ
 * only in the kind they hand to AddMessage, which logs the text, trims the log, prints to standard
 * error and then raises the event for that kind. Observers therefore find the message already in
 * the log when they are called.
 */
#include "vtkLumoraApplication.h"

#include "vtkLibraryMessageText.h"

#include <vtkObjectFactory.h>
#include <vtkSmartPointer.h>
#include <vtkTimerLog.h>

#include <algorithm>
#include <iostream>

vtkObjectFactoryNewMacro(vtkLumoraApplication);

vtkLumoraApplication* vtkLumoraApplication::GetInstance()
{
  // A function-local static is made once per process even when several libraries ask for it,
  // since they all call into this one shared library.
  static vtkSmartPointer<vtkLumoraApplication> instance =
    vtkSmartPointer<vtkLumoraApplication>::Take(vtkLumoraApplication::New());
  return instance;
}

vtkLumoraApplication::vtkLumoraApplication() = default;

vtkLumoraApplication::~vtkLumoraApplication() = default;

void vtkLumoraApplication::ErrorMessage(const char* message)
{
  this->AddMessage(Error, message);
}

void vtkLumoraApplication::InformationMessage(const char* message)
{
  this->AddMessage(Information, message);
}

void vtkLumoraApplication::WarningMessage(const char* message)
{
  this->AddMessage(Warning, message);
}

void vtkLumoraApplication::DetailMessage(const char* message)
{
  this->AddMessage(Detail, message);
}

// The temporary string lives until AddMessage returns, and AddMessage takes its own copy first, so
// the pointer is not used after its text is gone.
void vtkLumoraApplication::LibraryMessage(MessageKind kind, const char* report)
{
  this->AddMessage(kind, vtkLibraryMessageText(report).c_str());
}

const char* vtkLumoraApplication::GetKindName(MessageKind kind)
{
  switch (kind)
  {
    case Error: return "Error";
    case Warning: return "Warning";
    case Detail: return "Detail";
    default: return "Information";
  }
}

void vtkLumoraApplication::AddMessage(MessageKind kind, const char* message)
{
  const std::string text = message ? message : "";
  this->Messages.push_back(Message{ kind, text, vtkTimerLog::GetUniversalTime() });
  // A loop, since the limit may have been lowered since the last message: with 1000 entries and a
  // new limit of 10, the next message drops 991. The limit is at least 1, so the new message
  // itself stays.
  while (static_cast<int>(this->Messages.size()) > this->MaximumNumberOfMessages)
  {
    this->Messages.pop_front();
  }
  // Details (state dumps) are for the message log; on the terminal they would bury the rest.
  if (this->PrintToStandardError && kind != Detail)
  {
    std::cerr << GetKindName(kind) << ": " << text << std::endl;
  }
  // Indexed by MessageKind, so the order must match that enum: Error 0, Information 1, Warning 2,
  // Detail 3.
  const unsigned long events[] = { ErrorMessageEvent, InformationMessageEvent,
    WarningMessageEvent, DetailMessageEvent };
  // Passes the local copy and not the log's entry, so an observer may clear the log or add
  // messages while it reads the text. The pointer is good only during the event.
  this->InvokeEvent(events[kind], const_cast<char*>(text.c_str()));
}

vtkLumoraApplication::Message vtkLumoraApplication::GetNthMessage(int n) const
{
  if (n < 0 || n >= this->GetNumberOfMessages())
  {
    return Message{ Information, std::string(), 0.0 };
  }
  return this->Messages[n];
}

std::string vtkLumoraApplication::GetLastMessageText() const
{
  return this->Messages.empty() ? std::string() : this->Messages.back().Text;
}

void vtkLumoraApplication::ClearMessages()
{
  this->Messages.clear();
}

void vtkLumoraApplication::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "NumberOfMessages: " << this->Messages.size() << "\n";
  os << indent << "MaximumNumberOfMessages: " << this->MaximumNumberOfMessages << "\n";
  os << indent << "PrintToStandardError: " << this->PrintToStandardError << "\n";
}
