/*
 * Runs a DICOM receiver from the Tk thread. Settings come from the registry, or from there with
 * changes for one session, and both ways end in Start, which stops the old run, configures the
 * receiver and starts it again. From then on a one-shot Tk timer that renews itself calls Poll,
 * which empties the receiver's queues into messages, the Received list and events, and reports
 * which studies the scene uses. TimerId holds the one pending timer, so CancelTimer must come
 * before a new Schedule.
 */
#include "vtkLumoraDICOMReceiverGUI.h"

#include "vtkKWApplication.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXVolumeArchetypeStorageNode.h"

#include <vtkObjectFactory.h>

#include <set>
#include <sstream>

vtkObjectFactoryNewMacro(vtkLumoraDICOMReceiverGUI);

namespace
{
// Values persist under these names; with a changed key the stored value is no longer found and the
// default applies.
const char* const EnabledKey = "DICOMReceiver";
const char* const AETitleKey = "DICOMReceiverAETitle";
const char* const PortKey = "DICOMReceiverPort";
const char* const AddressKey = "DICOMReceiverAddress";
const char* const CallingKey = "DICOMReceiverCallingAETitles";

// Splits at commas, trims spaces and drops blank parts: "SCANNER, ,CT2 " gives "SCANNER" and
// "CT2". Start compares this result with the receiver's list, so a change of spacing alone does
// not restart it.
std::vector<std::string> SplitTitles(const std::string& text)
{
  std::vector<std::string> titles;
  std::stringstream parts(text);
  std::string part;
  while (std::getline(parts, part, ','))
  {
    const size_t start = part.find_first_not_of(' ');
    if (start != std::string::npos)
    {
      // The length counts both ends: in " CT2 " the first letter is at 1 and the last at 3, so 3 -
      // 1 + 1 = 3 characters are kept.
      titles.push_back(part.substr(start, part.find_last_not_of(' ') - start + 1));
    }
  }
  return titles;
}
}

vtkLumoraDICOMReceiverGUI::vtkLumoraDICOMReceiverGUI()
  : Receiver(vtkSmartPointer<vtkDICOMReceiver>::New())
{
}

vtkLumoraDICOMReceiverGUI::~vtkLumoraDICOMReceiverGUI()
{
  // The pending script names this object's Tcl command, so it has to go before the object does.
  this->CancelTimer();
  this->Receiver->Stop();
}

void vtkLumoraDICOMReceiverGUI::SetApplicationGUI(vtkLumoraApplicationGUI* gui)
{
  this->ApplicationGUI = gui;
}

// Begins with the defaults of Settings and replaces them by what the registry holds. An empty
// title or address counts as absent, and ReadPort leaves the default port when the text is empty
// or no valid port. Without an application the plain defaults come back.
vtkLumoraDICOMReceiverGUI::Settings vtkLumoraDICOMReceiverGUI::GetSettings()
{
  Settings settings;
  vtkKWApplication* app = this->GetApplication();
  if (!app)
  {
    return settings;
  }
  settings.Enabled = app->GetRegistryValue(EnabledKey) == "1";
  const std::string title = app->GetRegistryValue(AETitleKey);
  settings.AETitle = title.empty() ? settings.AETitle : title;
  ReadPort(app->GetRegistryValue(PortKey), settings.Port);
  const std::string address = app->GetRegistryValue(AddressKey);
  settings.Address = address.empty() ? settings.Address : address;
  settings.CallingAETitles = app->GetRegistryValue(CallingKey);
  return settings;
}

// Writes first and then applies by reading back, so the receiver runs with what a later session
// will read; an empty AE title, for one, becomes the default again. The registry keeps the new
// values even when the receiver cannot start and 0 is returned.
int vtkLumoraDICOMReceiverGUI::SetSettings(const Settings& settings)
{
  vtkKWApplication* app = this->GetApplication();
  if (!app)
  {
    vtkErrorMacro("SetSettings: no application");
    return 0;
  }
  app->SetRegistryValue(EnabledKey, settings.Enabled ? "1" : "0");
  app->SetRegistryValue(AETitleKey, settings.AETitle.c_str());
  app->SetRegistryValue(PortKey, std::to_string(settings.Port).c_str());
  app->SetRegistryValue(AddressKey, settings.Address.c_str());
  app->SetRegistryValue(CallingKey, settings.CallingAETitles.c_str());
  return this->ApplySettings();
}

int vtkLumoraDICOMReceiverGUI::ApplySettings()
{
  return this->Start(this->GetSettings());
}

int vtkLumoraDICOMReceiverGUI::StartForSession(const std::string& callingAETitles)
{
  Settings settings = this->GetSettings();
  settings.Enabled = true;
  settings.Address = "127.0.0.1";
  settings.CallingAETitles = callingAETitles;
  // Goes to Start directly, past the registry, so a later ApplySettings returns to the stored
  // settings.
  return this->Start(settings);
}

// Returns 1 also for settings that turn the receiver off, since it is then as asked. The new
// values are set between Stop and Start, while no run is using the old ones.
int vtkLumoraDICOMReceiverGUI::Start(const Settings& settings)
{
  vtkDICOMReceiver* receiver = this->Receiver;
  // Settings given again as they run leave a transfer in progress alone.
  if (settings.Enabled && receiver->IsRunning() && settings.AETitle == receiver->GetAETitle() &&
    settings.Port == receiver->GetPort() && settings.Address == receiver->GetAddress() &&
    SplitTitles(settings.CallingAETitles) == receiver->GetAcceptedCallingAETitles() &&
    receiver->GetStore().GetFolder() == vtkDICOMStore::GetDefaultFolder())
  {
    return 1;
  }
  // Schedule below sets a new timer; with the old one still pending, two chains of polls would run
  // side by side.
  this->CancelTimer();
  receiver->Stop();
  // What the associations it ended brought is told still.
  this->Poll();
  if (!settings.Enabled)
  {
    return 1;
  }
  this->Receiver->SetAETitle(settings.AETitle.c_str());
  this->Receiver->SetPort(settings.Port);
  this->Receiver->SetAddress(settings.Address.c_str());
  this->Receiver->SetAcceptedCallingAETitles(SplitTitles(settings.CallingAETitles));
  this->Receiver->SetStoreFolder(vtkDICOMStore::GetDefaultFolder());
  std::string error;
  // The old run has ended by now, so a failure returns with no timer pending; the operator sees
  // the reason.
  if (!this->Receiver->Start(error))
  {
    vtkLumoraApplication::GetInstance()->ErrorMessage(
      ("The DICOM receiver cannot start: " + error).c_str());
    return 0;
  }
  vtkLumoraApplication::GetInstance()->InformationMessage(
    ("DICOM receiver: " + this->GetStatusText()).c_str());
  this->Schedule();
  return 1;
}

// Asks the receiver and not the registry, so the text is also right for a run begun by
// StartForSession.
std::string vtkLumoraDICOMReceiverGUI::GetStatusText()
{
  if (!this->Receiver->IsRunning())
  {
    return "Off";
  }
  return std::string("Listening on ") + this->Receiver->GetAddress() + ":" +
    std::to_string(this->Receiver->GetListeningPort()) + " as " + this->Receiver->GetAETitle();
}

bool vtkLumoraDICOMReceiverGUI::ReadPort(const std::string& text, int& port)
{
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  // `end` must have reached the end of the text, so "104x" is refused; so is "", while leading
  // spaces pass because strtol skips them. The range is checked as a long, before the cast:
  // "4294967400" is refused and cannot wrap round to 104.
  if (text.empty() || *end != '\0' || number < 1 || number > 65535)
  {
    return false;
  }
  port = static_cast<int>(number);
  return true;
}

// An empty modality reads as "series", and a single image takes the singular: "series 'Head' (1
// image) from CT2".
std::string vtkLumoraDICOMReceiverGUI::Describe(const vtkDICOMReceiver::Arrival& arrival)
{
  return (arrival.Modality.empty() ? std::string("series") : arrival.Modality) + " '" +
    arrival.SeriesDescription + "' (" + std::to_string(arrival.NumberOfImages) +
    (arrival.NumberOfImages == 1 ? " image" : " images") + ") from " + arrival.CallingAETitle;
}

int vtkLumoraDICOMReceiverGUI::Poll()
{
  vtkLumoraApplication* messages = vtkLumoraApplication::GetInstance();
  for (const std::string& notice : this->Receiver->TakeNotices())
  {
    messages->WarningMessage(notice.c_str());
  }
  // Held in a local vector because observers of the event below may run Tk's loop and with it
  // another Poll, which changes Received.
  const std::vector<vtkDICOMReceiver::Arrival> arrivals = this->Receiver->TakeArrivals();
  for (const vtkDICOMReceiver::Arrival& arrival : arrivals)
  {
    for (auto line = this->Received.begin(); line != this->Received.end(); ++line)
    {
      // The folder identifies a series, and the list holds at most one line for it. The erase
      // invalidates the iterator, so the loop has to end there.
      if (line->Folder == arrival.Folder)
      {
        this->Received.erase(line);
        break;
      }
    }
    // Arrivals go in one by one at the front: A then B leaves B first. An index into the list is
    // therefore good only until the next Poll.
    this->Received.insert(this->Received.begin(), arrival);
    messages->InformationMessage(("Received " + Describe(arrival)).c_str());
    // InvokeEvent takes a plain void*, hence the cast; observers must treat the arrival as const
    // and copy what they keep. The list is already up to date when they run.
    this->InvokeEvent(SeriesReceivedEvent, const_cast<vtkDICOMReceiver::Arrival*>(&arrival));
  }
  // Done at every poll, even with no arrivals, so volumes opened or closed by other means are
  // noticed too.
  this->UpdateStudiesInUse();
  return static_cast<int>(arrivals.size());
}

// Builds the set anew from the scene, so a study drops out when its last volume has gone. With no
// scene at hand it returns early and the receiver keeps the set it had.
void vtkLumoraDICOMReceiverGUI::UpdateStudiesInUse()
{
  vtkLumoraApplicationLogic* logic =
    this->ApplicationGUI ? this->ApplicationGUI->GetApplicationLogic() : nullptr;
  vtkSCNXScene* scene = logic ? logic->GetSCNXScene() : nullptr;
  if (!scene)
  {
    return;
  }
  // A volume read from the store names its series folder, <store>/<study>/<series>.
  const std::string store = this->Receiver->GetStore().GetFolder() + "/";
  std::set<std::string> studies;
  for (vtkSCNXNode* node : scene->GetNodesByClass("vtkSCNXVolumeArchetypeStorageNode"))
  {
    const char* file = static_cast<vtkSCNXVolumeArchetypeStorageNode*>(node)->GetFileName();
    const std::string name = file ? file : "";
    // The slash at the end of `store` matters: with it "/data/store2/x" does not match the store
    // "/data/store".
    if (name.compare(0, store.size(), store) == 0)
    {
      // Takes the path part after the store: for "/s/" and "/s/st1/se2/a.dcm" the next slash is at
      // 6, so 6 - 3 = 3 characters give "st1". With no further slash, substr takes the rest.
      studies.insert(name.substr(store.size(), name.find('/', store.size()) - store.size()));
    }
  }
  this->Receiver->SetStudiesInUse(studies);
}

vtkSCNXScalarVolumeNode* vtkLumoraDICOMReceiverGUI::LoadReceived(int n)
{
  if (n < 0 || n >= static_cast<int>(this->Received.size()) || !this->ApplicationGUI)
  {
    vtkErrorMacro("LoadReceived: no received series " << n);
    return nullptr;
  }
  // A copy: loading runs Tk's loop, in which more may arrive.
  const std::string folder = this->Received[n].Folder;
  vtkSCNXScalarVolumeNode* volume = this->ApplicationGUI->LoadVolume(folder.c_str());
  // Marks the new volume's study as in use at once, without waiting for the next poll.
  this->UpdateStudiesInUse();
  return volume;
}

// Tk's `after` fires once and returns an id, kept so that CancelTimer can withdraw it;
// HandleCallback asks for the next round.
void vtkLumoraDICOMReceiverGUI::Schedule()
{
  if (this->GetApplication())
  {
    // Our own command's name, no outside text.
    this->TimerId = this->Script(
      "after %d {%s Poll}", this->PollInterval, this->GetCallbackCommandName());
  }
}

void vtkLumoraDICOMReceiverGUI::CancelTimer()
{
  if (!this->TimerId.empty() && this->GetApplication())
  {
    this->Script("after cancel %s", this->TimerId.c_str());
  }
  // Cleared in every case, so a second call finds nothing to cancel.
  this->TimerId.clear();
}

int vtkLumoraDICOMReceiverGUI::HandleCallback(int objc, Tcl_Obj* const objv[])
{
  // The timer that led here has fired, so its id is spent.
  this->TimerId.clear();
  this->Poll();
  // Once the receiver is off the chain of timers ends here; the next successful Start begins a new
  // one.
  if (this->Receiver->IsRunning())
  {
    this->Schedule();
  }
  return 0;
}

void vtkLumoraDICOMReceiverGUI::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Status: " << this->GetStatusText() << "\n";
  os << indent << "Received: " << this->Received.size() << "\n";
  os << indent << "PollInterval: " << this->PollInterval << "\n";
}
