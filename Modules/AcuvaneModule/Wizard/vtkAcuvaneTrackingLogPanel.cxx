/*
 * Runs one tracking log from three widgets. The file name is set first, TakeLogFile then settles
 * whether to append or replace, StartLogging opens the session, and WriteTrackingRecord and
 * FlushIfDue feed it. LogFileName and LogMode carry the choice from one call to the next. When
 * starting, writing or flushing fails, the reason is reported and StopLogging brings the widgets
 * back in line with the log.
 */
#include "vtkAcuvaneTrackingLogPanel.h"

#include "vtkAcuvaneStep.h"
#include "vtkFilePath.h"
#include "vtkKWCheckButton.h"
#include "vtkKWLabel.h"
#include "vtkKWLoadSaveButton.h"
#include "vtkKWTkUtilities.h"

#include <vtkObjectFactory.h>
#include <vtksys/SystemTools.hxx>

vtkObjectFactoryNewMacro(vtkAcuvaneTrackingLogPanel);

namespace
{
const char* const NoLogFileText = "No log file chosen to be written to..";
const int LoggingStatusWrapPixels = 300;
}

vtkAcuvaneTrackingLogPanel::~vtkAcuvaneTrackingLogPanel()
{
  // Stops the log itself rather than calling StopLogging, so neither the widgets nor the reporter
  // is touched during destruction.
  this->Log.Stop();
}

void vtkAcuvaneTrackingLogPanel::SetReporter(std::function<void(const std::string&)> reporter)
{
  this->Reporter = std::move(reporter);
}

void vtkAcuvaneTrackingLogPanel::Report(const std::string& message)
{
  // Calling an empty std::function would throw, so a message without a reporter is dropped.
  if (this->Reporter)
  {
    this->Reporter(message);
  }
}

void vtkAcuvaneTrackingLogPanel::Create(vtkKWWidget* parent)
{
  // A second call would replace the widgets that the page has already placed and observes.
  if (this->IsCreated())
  {
    return;
  }
  // TakeLogFile later needs this application to ask its question.
  this->SetApplication(parent->GetApplication());
  this->LoggingStatusLabel = vtkAcuvaneStep::CreateWidgetIn<vtkKWLabel>(parent);
  this->LoggingStatusLabel->SetText(NoLogFileText);
  // A long path wraps rather than push "Log file" and "Start logging" out of a narrow panel.
  this->LoggingStatusLabel->SetWrapLength(LoggingStatusWrapPixels);
  this->LogFileButton = vtkAcuvaneStep::CreateFileButton(parent, "Log file",
    "Load log file to write to", true, "{{dat File} {.dat}} {{All Files} {*.*}}");
  // Made last: IsCreated tests this button, so once it returns true the other two widgets exist as
  // well.
  this->StartLoggingButton = vtkAcuvaneStep::CreateWidgetIn<vtkKWCheckButton>(parent);
  this->StartLoggingButton->SetText("Start logging");
  // Usable once a tracker is connected and a file chosen (UpdateLoggingButton).
  this->StartLoggingButton->SetEnabled(0);
}

vtkKWLabel* vtkAcuvaneTrackingLogPanel::GetLoggingStatusLabel()
{
  return this->LoggingStatusLabel;
}

vtkKWLoadSaveButton* vtkAcuvaneTrackingLogPanel::GetLogFileButton()
{
  return this->LogFileButton;
}

vtkKWCheckButton* vtkAcuvaneTrackingLogPanel::GetStartLoggingButton()
{
  return this->StartLoggingButton;
}

void vtkAcuvaneTrackingLogPanel::UpdateLoggingButton(bool connected)
{
  if (!this->IsCreated())
  {
    return;
  }
  const bool usable = !this->LogFileName.empty() && connected;
  if (!usable)
  {
    // Reached on each call while the button is unusable, so losing the tracker ends a session at
    // the next update. With no session running it only unchecks the button.
    this->StopLogging();
  }
  // This runs on every tick, so the widget is touched only when its state really changes.
  if (this->StartLoggingButton->GetEnabled() != (usable ? 1 : 0))
  {
    this->StartLoggingButton->SetEnabled(usable ? 1 : 0);
  }
}

void vtkAcuvaneTrackingLogPanel::TakeLogFile(bool connected)
{
  if (!this->IsCreated() || this->LogFileName.empty())
  {
    return;
  }
  // The running session ends before the mode is chosen anew, since the name may already be that of
  // another file.
  this->StopLogging();
  // Folders are tested first because FileExists is true for them too. Clearing the name makes
  // ShowLogFile fall back to its "no file" text and UpdateLoggingButton disable the button.
  if (vtkFilePath::IsFolder(this->LogFileName))
  {
    this->Report("Cannot log to " + this->LogFileName + ": it is a folder");
    this->LogFileName.clear();
  }
  else if (vtksys::SystemTools::FileExists(this->LogFileName))
  {
    // Nothing is replaced yet: that happens when logging starts, and choosing the file again
    // asks again.
    const std::string question = this->LogFileName +
      " exists.\nAppend the new positions to it? (No: replace it when logging starts)";
    this->LogMode = vtkKWTkUtilities::AskYesNo(this->GetApplication(), "Log file", question.c_str())
      ? vtkAcuvaneTrackingLog::Append
      : vtkAcuvaneTrackingLog::Replace;
  }
  else
  {
    // There is nothing to append to, so no question is asked. Setting the mode also undoes an
    // Append left over from an earlier file.
    this->LogMode = vtkAcuvaneTrackingLog::Replace;
  }
  this->ShowLogFile();
  this->UpdateLoggingButton(connected);
}

void vtkAcuvaneTrackingLogPanel::ShowLogFile()
{
  const std::string text = this->LogFileName.empty()
    ? std::string(NoLogFileText)
    : "Log file: " + this->LogFileName +
      (this->LogMode == vtkAcuvaneTrackingLog::Append ? " (append)" : "");
  this->LoggingStatusLabel->SetText(text.c_str());
}

void vtkAcuvaneTrackingLogPanel::StartLogging(bool connected,
  const std::string& configurationFile, const double entry[3], const double target[3])
{
  // A call during a session is ignored, so a running log is not opened a second time.
  if (!this->IsCreated() || this->Log.IsLogging() || this->LogFileName.empty() || !connected)
  {
    return;
  }
  // LogMode is not changed when the start fails, so another try still replaces or appends as the
  // operator chose.
  if (!this->Log.Start(this->LogFileName, this->LogMode, configurationFile, entry, target))
  {
    this->Report(this->Log.GetError());
    this->StopLogging();
    // StopLogging renews the status only after a running session, and here none may have begun, so
    // it is shown explicitly.
    this->ShowLogFile();
    return;
  }
  // A later session on the same file adds to this one.
  this->LogMode = vtkAcuvaneTrackingLog::Append;
  this->LoggingStatusLabel->SetText(("Logging to " + this->LogFileName).c_str());
}

void vtkAcuvaneTrackingLogPanel::WriteTrackingRecord(
  const vtkAcuvaneTrackingRecord& record, std::chrono::steady_clock::time_point received)
{
  if (!this->Log.IsLogging())
  {
    return;
  }
  // The caller's record is const, so the time is set on a copy. It counts from the arrival, which
  // keeps a delay between receiving and writing out of the logged time.
  vtkAcuvaneTrackingRecord timed = record;
  timed.Seconds = this->Log.GetSecondsSinceStart(received);
  if (!this->Log.Write(timed))
  {
    // Told before StopLogging, which may close the log and report an error of its own.
    this->Report(this->Log.GetError());
    this->StopLogging();
  }
}

void vtkAcuvaneTrackingLogPanel::FlushIfDue()
{
  // FlushIfDue on the log is tried only during a session; its false result means failure, not that
  // nothing was due.
  if (this->Log.IsLogging() && !this->Log.FlushIfDue())
  {
    this->Report(this->Log.GetError());
    this->StopLogging();
  }
}

void vtkAcuvaneTrackingLogPanel::StopLogging()
{
  // Read before Stop ends the session, because the status below is renewed only if one was
  // running.
  const bool wasLogging = this->Log.IsLogging();
  if (wasLogging && !this->Log.Stop())
  {
    this->Report(this->Log.GetError());
  }
  // The test comes after the log is stopped, so a session ends even when there are no widgets to
  // update.
  if (!this->IsCreated())
  {
    return;
  }
  // Setting the state raises no event: the step's callback is not run again.
  this->StartLoggingButton->SetSelectedState(0);
  // Without a session the status text is left alone. After a successful start LogMode is Append,
  // so the status turns from "Logging to x.dat" into "Log file: x.dat (append)".
  if (wasLogging)
  {
    this->ShowLogFile();
  }
}

void vtkAcuvaneTrackingLogPanel::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "LogFileName: " << this->LogFileName << "\n";
  os << indent << "Logging: " << this->Log.IsLogging() << "\n";
}
