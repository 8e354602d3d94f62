/*
 * Gathers window pictures step by step and turns a node's measurements into a plain text page,
 * then passes both to the GUI in one call. TakePictures fills the shared Steps list, which Send
 * flattens in its stored order. Summarize is static and reads nothing but the node, so it works
 * with no pictures taken. Send leaves Steps as it is: the pictures stay, and would go out again
 * with a second Send, until Clear is called.
 */
#include "vtkAcuvaneProcedureRecord.h"

#include "vtkLumoraApplication.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraScreenshot.h"
#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkSCNXScalarVolumeNode.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>

#include <cstdio>
#include <cstring>
#include <utility>
#include <ctime>

vtkObjectFactoryNewMacro(vtkAcuvaneProcedureRecord);

namespace
{
// One decimal per axis: (12.34, -5, 0) gives "R 12.3  A -5.0  S 0.0 mm". snprintf cuts an overlong
// text to the buffer instead of writing past it.
std::string Point(const double p[3])
{
  char text[96];
  std::snprintf(text, sizeof(text), "R %.1f  A %.1f  S %.1f mm", p[0], p[1], p[2]);
  return text;
}

std::string Number(double value, const char* unit)
{
  char text[48];
  std::snprintf(text, sizeof(text), "%.2f %s", value, unit);
  return text;
}

// The fraction of a second is dropped, not rounded: 125.9 gives t = 125 and "02:05". Minutes do
// not roll over into hours, so 3725 gives "62:05".
std::string MinutesSeconds(double seconds)
{
  const int t = static_cast<int>(seconds);
  char text[32];
  std::snprintf(text, sizeof(text), "%02d:%02d", t / 60, t % 60);
  return text;
}

// A description is shown in quotes; without one the volume's name stands in, unquoted. The UID,
// when there is one, goes on an indented line of its own, so the result may span two lines.
std::string Series(vtkSCNXScalarVolumeNode* volume)
{
  if (!volume)
  {
    return "none";
  }
  const auto series = vtkSCNXAcuvaneModuleNode::ReadSeries(volume);
  const std::string name = volume->GetName() ? volume->GetName() : "";
  return (series.Description.empty() ? name : "'" + series.Description + "'") +
    (series.InstanceUID.empty() ? "" : "\n    series " + series.InstanceUID);
}

// A free text of the study's record on one line of the page.
std::string OneLine(const char* text)
{
  // Null becomes an empty text, which Summarize then leaves out of the page.
  std::string line = text ? text : "";
  for (char& c : line)
  {
    // Each break or tab becomes one space, so a typed note cannot start a new row in the summary.
    c = (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
  }
  // The result is at most 60 chars long: a text of 61 keeps its first 57 and gains three dots,
  // while one of exactly 60 is left whole.
  return line.size() > 60 ? line.substr(0, 57) + "..." : line;
}

// The exact origin counts as a point that was never set; one nonzero coordinate is enough to make
// it set.
bool IsSet(const double p[3])
{
  return p[0] != 0.0 || p[1] != 0.0 || p[2] != 0.0;
}
}

int vtkAcuvaneProcedureRecord::TakePictures(
  const std::string& step, vtkLumoraApplicationGUI* gui, vtkRenderWindow* overlay)
{
  Step taken{ step, {} };
  std::string error;
  vtkNew<vtkImageData> main;
  // The null test comes first, so no grab is tried without a GUI. A failed grab just adds no
  // picture, and the overlay is still tried.
  if (gui && vtkLumoraScreenshot::GrabMainWindow(gui, main, error))
  {
    // The picture's smart pointer takes its own reference, which keeps the image alive once the
    // local vtkNew goes out of scope.
    taken.Pictures.push_back({ step + ": main window", main.GetPointer() });
  }
  vtkNew<vtkImageData> shown;
  if (overlay && vtkLumoraScreenshot::GrabRenderWindow(overlay, shown, error))
  {
    taken.Pictures.push_back({ step + ": overlay", shown.GetPointer() });
  }
  const int count = static_cast<int>(taken.Pictures.size());
  for (Step& kept : this->Steps)
  {
    if (kept.Name == step)
    {
      // Overwriting in place keeps the step's position in the list. The old pictures go even when
      // the new attempt gave none.
      kept = taken;
      return count;
    }
  }
  this->Steps.push_back(taken);
  return count;
}

int vtkAcuvaneProcedureRecord::GetNumberOfPictures()
{
  int count = 0;
  for (const Step& step : this->Steps)
  {
    count += static_cast<int>(step.Pictures.size());
  }
  return count;
}

void vtkAcuvaneProcedureRecord::Clear()
{
  this->Steps.clear();
}

std::string vtkAcuvaneProcedureRecord::Summarize(vtkSCNXAcuvaneModuleNode* node)
{
  if (!node)
  {
    return std::string();
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's own struct, where localtime would share one static buffer
  // between threads.
  localtime_r(&now, &local);
  char date[32];
  std::strftime(date, sizeof(date), "%Y-%m-%d %H:%M", &local);
  std::string text = "Acuvane needle insertion record\n";
  text += std::string("Sent ") + date + "\n\n";
  text += "Planning scan    " + Series(node->GetPlanningVolumeNode()) + "\n";
  text += "Validation scan  " + Series(node->GetValidationVolumeNode()) + "\n\n";
  // A negative count means "not stated" and gives an empty text, so its row is skipped; 0 is a
  // real answer and is shown.
  auto count = [](int n) { return n < 0 ? std::string() : std::to_string(n); };
  const std::pair<const char*, std::string> study[] = {
    { "Operator", OneLine(node->GetOperator()) }, { "Condition", OneLine(node->GetCondition()) },
    { "Target", OneLine(node->GetTarget()) }, { "Outcome", OneLine(node->GetOutcome()) },
    { "Passes", count(node->GetPasses()) }, { "Control scans", count(node->GetControlScans()) },
    { "Note", OneLine(node->GetNote()) }
  };
  std::string stated;
  for (const auto& field : study)
  {
    if (!field.second.empty())
    {
      // Values line up in a column: "Operator" (8 letters) gets 7 spaces and "Control scans" (13)
      // gets 2. A label must not exceed 15 letters, since the unsigned subtraction would wrap to a
      // huge count.
      stated += "  " + std::string(field.first) + std::string(15 - std::strlen(field.first), ' ') +
        field.second + "\n";
    }
  }
  // The rows are gathered first so that the heading can be left out when no field is filled in.
  if (!stated.empty())
  {
    text += "Study\n" + stated + "\n";
  }
  text += "Plan\n";
  // One set point is enough to print the whole block, so a point still at the origin can appear in
  // it as zeros.
  const bool planned = IsSet(node->GetPlanEntryPoint()) || IsSet(node->GetPlanTargetPoint());
  if (planned)
  {
    text += "  Entry   " + Point(node->GetPlanEntryPoint()) + "\n";
    text += "  Target  " + Point(node->GetPlanTargetPoint()) + "\n";
    text += "  Depth   " + Number(node->GetActualPlanInsertionDepth(), "mm") + "\n";
    text += "  Angle   " + Number(node->GetActualPlanInsertionAngle(), "degrees") + "\n";
  }
  else
  {
    text += "  none\n";
  }
  text += "\nValidation\n";
  const bool validated =
    IsSet(node->GetValidateEntryPoint()) || IsSet(node->GetValidateTargetPoint());
  if (validated)
  {
    text += "  Entry   " + Point(node->GetValidateEntryPoint()) + "\n";
    text += "  Tip     " + Point(node->GetValidateTargetPoint()) + "\n";
    text += "  Depth   " + Number(node->GetValidationDepth(), "mm") + "\n";
  }
  else
  {
    text += "  none\n";
  }
  text += "\nErrors\n";
  // An error compares the two needle paths, so the node's error values are printed only when both
  // exist.
  if (planned && validated)
  {
    text += "  Entry   " + Number(node->GetEntryPointError(), "mm") + "\n";
    text += "  Target  " + Number(node->GetTargetPointError(), "mm") + "\n";
    text += "  Depth   " + Number(node->GetInsertionDepthError(), "mm") + "\n";
    text += "  Angle   " + Number(node->GetInPlaneAngleError(), "degrees") + "\n";
  }
  else
  {
    text += "  none (needs a plan and a validation)\n";
  }
  text += "\nTimes (min:s)\n";
  text += "  Calibrate " + MinutesSeconds(node->GetTimeOnCalibrateStep()) + "\n";
  text += "  Plan      " + MinutesSeconds(node->GetTimeOnPlanStep()) + "\n";
  text += "  Insert    " + MinutesSeconds(node->GetTimeOnInsertStep()) + "\n";
  text += "  Validate  " + MinutesSeconds(node->GetTimeOnValidateStep()) + "\n";
  return text;
}

int vtkAcuvaneProcedureRecord::Send(vtkLumoraApplicationGUI* gui, vtkSCNXAcuvaneModuleNode* node)
{
  vtkLumoraApplication* messages = vtkLumoraApplication::GetInstance();
  // A null node, a missing planning volume and a volume without a file all end as an empty study,
  // so the one test below covers them. Past that test the node is known not to be null.
  const std::string study = node && node->GetPlanningVolumeNode()
    ? vtkSCNXAcuvaneModuleNode::ReadSeries(node->GetPlanningVolumeNode()).File
    : std::string();
  if (!gui || study.empty())
  {
    messages->ErrorMessage("Nothing sent to PACS: the record needs a planning scan read from "
                           "its files");
    return 0;
  }
  // The private Picture records are rebuilt as the GUI's own type, step by step, so they go out in
  // the order of Steps.
  std::vector<vtkLumoraApplicationGUI::RecordPicture> pictures;
  for (const Step& step : this->Steps)
  {
    for (const Picture& picture : step.Pictures)
    {
      pictures.push_back({ picture.Title, picture.Image });
    }
  }
  return gui->SendRecord(study.c_str(), pictures, Summarize(node));
}

void vtkAcuvaneProcedureRecord::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Steps:";
  for (const Step& step : this->Steps)
  {
    // Gives the name and the number of pictures, such as "Plan (2)".
    os << " " << step.Name << " (" << step.Pictures.size() << ")";
  }
  os << "\n";
}
