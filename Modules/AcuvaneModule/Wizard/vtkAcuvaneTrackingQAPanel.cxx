/*
 * Runs a timed check of tracking while the needle is held still, from a button press to a verdict
 * and a text record. Start checks the request and resets the state; from then on TakePose,
 * PoseShown and CheckFrames feed poses and display delays into QA, but only while Running is set.
 * Tick drives it all: it measures the elapsed time, refreshes the progress line, and ends the
 * check through Finish when the time is up or through Stop when the connection is lost. Create has
 * to come first for the button and text to appear, though the recording logic itself tolerates
 * missing widgets.
 */
#include "vtkAcuvaneTrackingQAPanel.h"

#include "vtkAcuvaneStep.h"
#include "vtkAtomicFileWriter.h"
#include "vtkFilePath.h"
#include "vtkKWApplication.h"
#include "vtkKWLabel.h"
#include "vtkKWPushButton.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraRenderWindow.h"

#include <vtkObjectFactory.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

vtkObjectFactoryNewMacro(vtkAcuvaneTrackingQAPanel);

const char* const vtkAcuvaneTrackingQAPanel::LimitKeys[5] = { "TrackingQAMinimumRate",
  "TrackingQAMaximumMissing", "TrackingQAMaximumJitter", "TrackingQAMaximumDrift",
  "TrackingQAMaximumDelay" };

namespace
{
const char* const NotRunText = "Tracking QA: hold the needle still and press \"Tracking QA\"";
const int ResultWrapPixels = 300;
// Ten minutes. The refusal text in Start spells out 600, so the two have to change together.
constexpr double MaximumSeconds = 600.0;

// Wall-clock seconds since the epoch, used as a pose's time when the tracker supplies none. The
// elapsed time of a check uses the steady clock instead.
double Now()
{
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
    .count();
}

// "YYYYMMDD-HHMMSS" (UTC) for the record's name, "YYYY-MM-DD HH:MM:SS UTC" for its text.
std::string Moment(const char* format)
{
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // The longer of the two formats yields 23 characters, so 64 leaves room. A format that
  // overflowed would leave the contents unspecified, as strftime's return value is not tested.
  char text[64];
  std::strftime(text, sizeof(text), format, &utc);
  return text;
}
}

void vtkAcuvaneTrackingQAPanel::SetReporter(std::function<void(const std::string&)> reporter)
{
  this->Reporter = std::move(reporter);
}

void vtkAcuvaneTrackingQAPanel::Report(const std::string& message)
{
  if (this->Reporter)
  {
    this->Reporter(message);
  }
}

void vtkAcuvaneTrackingQAPanel::Create(vtkKWWidget* parent)
{
  if (this->IsCreated())
  {
    return;
  }
  this->SetApplication(parent->GetApplication());
  this->QAButton = vtkAcuvaneStep::CreateWidgetIn<vtkKWPushButton>(parent);
  this->QAButton->SetText("Tracking QA");
  // Disabled until UpdateButton is told of a connection.
  this->QAButton->SetEnabled(0);
  this->QAResultLabel = vtkAcuvaneStep::CreateWidgetIn<vtkKWLabel>(parent);
  this->QAResultLabel->SetWrapLength(ResultWrapPixels);
  this->QAResultLabel->SetText(NotRunText);
}

vtkKWPushButton* vtkAcuvaneTrackingQAPanel::GetQAButton()
{
  return this->QAButton;
}

vtkKWLabel* vtkAcuvaneTrackingQAPanel::GetQAResultLabel()
{
  return this->QAResultLabel;
}

void vtkAcuvaneTrackingQAPanel::SetResultText(const std::string& text)
{
  // The label is rewritten only when its text changes. Before Create there is no label, and the
  // text is dropped.
  if (this->QAResultLabel && text != this->QAResultLabel->GetText())
  {
    this->QAResultLabel->SetText(text.c_str());
  }
}

void vtkAcuvaneTrackingQAPanel::UpdateButton(bool connected)
{
  const int usable = connected && !this->Running ? 1 : 0;
  if (this->QAButton && this->QAButton->GetEnabled() != usable)
  {
    this->QAButton->SetEnabled(usable);
  }
}

vtkAcuvaneTrackingQA::Limits vtkAcuvaneTrackingQAPanel::ReadLimits()
{
  vtkAcuvaneTrackingQA::Limits limits;
  // Same order as LimitKeys, since both arrays are read with one index; a new limit needs its
  // entry at the same place in each.
  double* values[5] = { &limits.MinimumRate, &limits.MaximumMissing, &limits.MaximumJitter,
    &limits.MaximumDrift, &limits.MaximumDelay };
  vtkKWApplication* app = this->GetApplication();
  for (int i = 0; app && i < 5; ++i)
  {
    if (!app->HasRegistryValue(LimitKeys[i]))
    {
      continue;
    }
    const std::string text = app->GetRegistryValue(LimitKeys[i]);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be one finite number that is not negative: "0.5" and "0" pass, while "5
    // mm" leaves characters over, and "nan", "inf" and "-1" parse but are refused. A refused value
    // leaves that limit at its default and the loop goes on with the next key.
    if (end == text.c_str() || *end != '\0' || !std::isfinite(value) || value < 0)
    {
      this->Report(std::string("Tracking QA: the registry's ") + LimitKeys[i] + " \"" + text +
        "\" is not a limit; the default is used");
      continue;
    }
    *values[i] = value;
  }
  return limits;
}

bool vtkAcuvaneTrackingQAPanel::Start(
  double seconds, bool connected, const std::string& where, const std::string& logFile)
{
  std::string refusal;
  if (!connected)
  {
    refusal = "Tracking QA needs a connected tracker";
  }
  else if (this->Running)
  {
    refusal = "Tracking QA is already running";
  }
  else if (!(seconds > 0.0 && seconds <= MaximumSeconds))
  {
    // The range is tested in negated form so that NaN, which fails both comparisons, is refused
    // too. 600 itself is accepted.
    refusal = "Tracking QA records for more than 0 and at most 600 seconds";
  }
  if (!refusal.empty())
  {
    this->Report(refusal);
    return false;
  }
  this->QA.Clear();
  this->Running = true;
  this->Seconds = seconds;
  // A steady clock, so that setting the host's time during a check neither shortens nor stretches
  // it.
  this->Started = std::chrono::steady_clock::now();
  // No elapsed second equals -1, so the Tick below writes the progress line at once.
  this->SecondsShown = -1;
  this->Where = where;
  this->LogFile = logFile;
  this->Pending = false;
  this->UpdateButton(connected);
  // Without a window CheckFrames returns early, so this first tick only deals with time and text.
  this->Tick(connected, nullptr);
  return true;
}

void vtkAcuvaneTrackingQAPanel::TakePose(double stamp, const double tipRAS[3])
{
  if (this->Running)
  {
    // A tracker that stamps nothing is timed by the host's clock.
    this->QA.AddPose(stamp > 0.0 ? stamp : Now(), tipRAS);
  }
}

void vtkAcuvaneTrackingQAPanel::PoseShown(double stamp, vtkRenderWindow* window)
{
  auto* shown = vtkLumoraRenderWindow::SafeDownCast(window);
  // A pose without a stamp has no moment to measure a delay from, so it is skipped here although
  // TakePose still records it.
  if (!this->Running || !shown || stamp <= 0.0)
  {
    return;
  }
  // A pose handed over before a frame showed the one before replaces it: that one was never
  // on the window by itself.
  if (!this->Pending)
  {
    this->PendingFrames = shown->GetNumberOfFramesShown();
  }
  this->Pending = true;
  this->PendingStamp = stamp;
}

void vtkAcuvaneTrackingQAPanel::CheckFrames(vtkRenderWindow* window)
{
  auto* shown = vtkLumoraRenderWindow::SafeDownCast(window);
  if (!this->Running || !this->Pending || !shown ||
    shown->GetNumberOfFramesShown() == this->PendingFrames)
  {
    return;
  }
  this->Pending = false;
  // The stamp and the frame time must share one time base: a pose stamped 100.00 whose frame
  // appeared at 100.04 gives a delay of 0.04 s.
  this->QA.AddDelay(shown->GetLastFrameShownTime() - this->PendingStamp);
}

void vtkAcuvaneTrackingQAPanel::Tick(bool connected, vtkRenderWindow* window)
{
  if (!this->Running)
  {
    this->UpdateButton(connected);
    return;
  }
  // Tested before the time, so a check that loses its tracker on its very last tick is stopped and
  // yields no result.
  if (!connected)
  {
    this->Stop("Tracking QA stopped: the tracker is not connected");
    return;
  }
  // Comes before the time test so that a frame shown since the last tick still counts in the
  // result that Finish computes.
  this->CheckFrames(window);
  const double elapsed =
    std::chrono::duration<double>(std::chrono::steady_clock::now() - this->Started).count();
  if (elapsed >= this->Seconds)
  {
    this->Finish();
    return;
  }
  // Truncated, so 3.97 s shows as 3 and the text changes at most once for each whole second.
  const int whole = static_cast<int>(elapsed);
  if (whole != this->SecondsShown)
  {
    this->SecondsShown = whole;
    char text[128];
    std::snprintf(text, sizeof(text), "Tracking QA: %d s of %g s, %zu poses; hold the needle still",
      whole, this->Seconds, this->QA.GetNumberOfPoses());
    this->SetResultText(text);
  }
}

void vtkAcuvaneTrackingQAPanel::Stop(const std::string& why)
{
  this->Running = false;
  this->Pending = false;
  this->SetResultText(why);
  this->Report(why);
  this->UpdateButton(false);
}

void vtkAcuvaneTrackingQAPanel::Finish()
{
  // Cleared before UpdateButton, which keeps the button disabled as long as Running is set.
  this->Running = false;
  this->Pending = false;
  this->UpdateButton(true);
  const vtkAcuvaneTrackingQA::Limits limits = this->ReadLimits();
  vtkAcuvaneTrackingQA::Result result;
  std::string error;
  if (!this->QA.Compute(limits, result, error))
  {
    this->SetResultText(error);
    this->Report(error);
    return;
  }
  this->HasResult = true;
  this->LastResult = result;
  // Emptied first, so that a skipped or failed write cannot present an earlier check's file as
  // this one's.
  this->RecordFile.clear();
  std::string text = "Tracking QA " + vtkAcuvaneTrackingQA::Summary(result);
  if (this->LogFile.empty())
  {
    text += " (no log file chosen: no QA record written)";
  }
  else
  {
    std::string stem = this->LogFile;
    // "needle.dat" becomes "needle", while a name that is only ".dat" or has another ending is
    // kept whole.
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".dat") == 0)
    {
      stem.resize(stem.size() - 4);
    }
    const std::string file = stem + "-qa-" + Moment("%Y%m%d-%H%M%S") + ".txt";
    const std::string record = vtkAcuvaneTrackingQA::Record(
      result, limits, "date: " + Moment("%Y-%m-%d %H:%M:%S UTC") + "\n" + this->Where);
    std::string failure;
    // A failed write is reported but does not undo the check: the result stays available and is
    // still shown, just without a record name.
    if (vtkAtomicFileWriter::SaveBytes(file, record.data(), record.size(), failure))
    {
      this->RecordFile = file;
    }
    else
    {
      this->Report("Tracking QA: the record could not be written: " + failure);
    }
  }
  // The page names the record, beside the log; the messages tell where it is.
  this->SetResultText(
    this->RecordFile.empty() ? text : text + "; record " + vtkFilePath::Name(this->RecordFile));
  const std::string told = this->RecordFile.empty() ? text : text + "; record " + this->RecordFile;
  vtkLumoraApplication::GetInstance()->InformationMessage(told.c_str());
}

bool vtkAcuvaneTrackingQAPanel::GetResult(vtkAcuvaneTrackingQA::Result& result) const
{
  // Copied even when the answer is false, so callers must test the return value before using the
  // figures.
  result = this->LastResult;
  return this->HasResult;
}

void vtkAcuvaneTrackingQAPanel::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Running: " << this->Running << "\n";
  os << indent << "Seconds: " << this->Seconds << "\n";
  os << indent << "RecordFile: " << this->RecordFile << "\n";
}
