// The DICOM receiver in the whole host: set in File > "DICOM receiver..." and the registry,
// a series storescu sends is told in the status line, listed in File > "Received", offered to
// modules and loaded from there; strangers are told. The destination of "Send to PACS" is set
// beside it.
#include "AcuvaneDICOMTools.h"
#include "AcuvaneFileChecks.h"
#include "AcuvaneOperatorMessages.h"
#include "LumoraHostFixture.h"

#include "vtkKWMenu.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraDICOMReceiverDialog.h"
#include "vtkLumoraDICOMReceiverGUI.h"
#include "vtkLumoraDICOMSenderGUI.h"
#include "vtkLumoraMainMenu.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXVolumeArchetypeStorageNode.h"

#include <vtkCallbackCommand.h>
#include <vtkImageData.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>

namespace
{
// Adds to the host fixture a data folder of the test's own, menu picks that must succeed, and a
// wait that keeps Tk running while sockets and child processes do their part.
class LumoraDICOMReceiverGUITest : public LumoraHostTest
{
protected:
  void SetUp() override
  {
    LumoraHostTest::SetUp();
    // The value is copied into a string because the setenv below may invalidate the pointer getenv
    // returned. An unset variable is kept as an empty string, since a null pointer must not reach
    // std::string.
    this->ProgramData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", (this->TempDir.Path + "/data").c_str(), 1);
  }
  void TearDown() override
  {
    // The host goes first, while the variable still names the test's folder, so nothing it does on
    // closing sees the program's own data folder.
    LumoraHostTest::TearDown();
    setenv("XDG_DATA_HOME", this->ProgramData.c_str(), 1);
  }
  vtkLumoraDICOMReceiverGUI* Receiver() { return this->GUI()->GetDICOMReceiverGUI(); }
  void Choose(const std::vector<std::string>& words)
  {
    // The first words lead through the menus and the rest answer the entry's dialog, so no dialog
    // has to be worked by hand. A refused pick fails the test but does not end it.
    std::string error;
    EXPECT_TRUE(this->Host->GetMainMenu()->Choose(words, error)) << error;
    this->Settle();
  }
  vtkKWMenu* ReceivedMenu()
  {
    // File is the first cascade of the bar. The submenu is looked up by its label on each call, so
    // an entry added to File does not shift it.
    vtkKWMenu* file = this->Host->GetMainMenu()->GetMenuBar()->GetItemCascade(0);
    return file->GetItemCascade(file->GetIndexOfItem("Received"));
  }
  // Runs Tk's loop until `done` or `seconds` pass.
  template <class Done>
  bool PumpUntil(Done done, double seconds = 60)
  {
    // The steady clock keeps the limit right when the system time is changed. `done` is asked once
    // more after the loop, so a condition met by the very last update still counts.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end)
    {
      this->App()->Script("update");
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  AcuvaneOperatorMessages Messages;
  /// The program's data folder, given back after the test.
  std::string ProgramData;
};
}

TEST_F(LumoraDICOMReceiverGUITest, OffByDefaultAndSetInTheRegistry)
{
  // Read before any pick: the registry lies in the fresh temporary folder, so these are the
  // built-in values and not a user's.
  const vtkLumoraDICOMReceiverGUI::Settings defaults = this->Receiver()->GetSettings();
  EXPECT_FALSE(defaults.Enabled);
  EXPECT_EQ(defaults.AETitle, "ACUVANE");
  EXPECT_EQ(defaults.Port, 11112);
  EXPECT_EQ(defaults.Address, "127.0.0.1");
  EXPECT_EQ(defaults.CallingAETitles, "");
  EXPECT_FALSE(this->Receiver()->GetReceiver()->IsRunning());
  EXPECT_EQ(this->Receiver()->GetStatusText(), "Off");

  const int port = AcuvaneFreeLoopbackPort();
  // Each answer after the entry's name is one Name=value pair. The title list is split at commas
  // and trimmed, but blanks inside a title stay: "SCANNER, CT 2" gives "SCANNER" and "CT 2".
  this->Choose({ "File", "DICOM receiver...", "Receive=1", "Port=" + std::to_string(port),
    "CallingAETitles=SCANNER, CT 2" });
  EXPECT_EQ(this->App()->GetRegistryValue("DICOMReceiver"), "1");
  EXPECT_EQ(this->App()->GetRegistryValue("DICOMReceiverPort"), std::to_string(port));
  EXPECT_EQ(this->Receiver()->GetReceiver()->GetAcceptedCallingAETitles(),
    (std::vector<std::string>{ "SCANNER", "CT 2" }));
  const std::string listening = "Listening on 127.0.0.1:" + std::to_string(port) + " as ACUVANE";
  EXPECT_EQ(this->Receiver()->GetStatusText(), listening);
  EXPECT_TRUE(this->Messages.Has("DICOM receiver: " + listening));
  // The same settings again leave a connection in progress alone; others end it.
  const int peer = ::socket(AF_INET, SOCK_STREAM, 0);
  // A bare TCP connection that sends nothing is enough here: it only has to show whether the
  // listener is left alone or restarted.
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 0);
  // Tells whether the receiver closed the connection. poll waits up to 300 ms, so an open, silent
  // connection gives false instead of blocking in read. A closed one becomes readable, and read
  // then returns 0 for an orderly end or -1 for a reset.
  auto ended = [peer] {
    pollfd waiting = { peer, POLLIN, 0 };
    char byte;
    return ::poll(&waiting, 1, 300) > 0 && ::read(peer, &byte, 1) <= 0;
  };
  // Settings that are not named keep their values, so this pick changes nothing and the peer must
  // stay connected.
  this->Choose({ "File", "DICOM receiver...", "Receive=1" });
  EXPECT_FALSE(ended());
  // A new title does change the settings, so the receiver ends the connection it had.
  this->Choose({ "File", "DICOM receiver...", "AETitle=OTHER" });
  EXPECT_TRUE(ended());
  ::close(peer);
  this->Choose({ "File", "DICOM receiver...", "AETitle=ACUVANE" });
  // The store is the user's data folder's.
  EXPECT_EQ(this->Receiver()->GetReceiver()->GetStore().GetFolder(),
    this->TempDir.Path + "/data/lumora/incoming");

  // A port another program holds is told, and the receiver is off.
  const int held = ::socket(AF_INET, SOCK_STREAM, 0);
  // sin_port stays 0, which lets the system choose a free port; getsockname below reads back which
  // one it was.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  ::listen(held, 1);
  socklen_t length = sizeof(address);
  ::getsockname(held, reinterpret_cast<sockaddr*>(&address), &length);
  // The socket is closed only after this pick, so the port is surely taken while the receiver
  // tries to listen on it.
  this->Choose({ "File", "DICOM receiver...", "Port=" + std::to_string(ntohs(address.sin_port)) });
  ::close(held);
  // Only the start of the message is compared, because the port differs from run to run.
  EXPECT_NE(this->Messages.Last(vtkLumoraApplication::Error)
              .find("The DICOM receiver cannot start: 127.0.0.1:"),
    std::string::npos);
  EXPECT_EQ(this->Receiver()->GetStatusText(), "Off");
  // Puts a known "0" in the registry, against which the refused settings below are checked.
  this->Choose({ "File", "DICOM receiver...", "Receive=0" });
  EXPECT_EQ(this->App()->GetRegistryValue("DICOMReceiver"), "0");

  // What a setting cannot be is told, and nothing changes.
  for (const char* wrong : { "Colour=red", "Port=70000", "Port=11112x", "Receive=yes" })
  {
    // The four cases are an unknown name, a port above 65535, a number with a letter after it, and
    // a switch that is neither 0 nor 1. The message quotes the whole pair, not just the value.
    this->Choose({ "File", "DICOM receiver...", wrong });
    EXPECT_EQ(this->Messages.Last(vtkLumoraApplication::Error),
      std::string("DICOM receiver: no setting \"") + wrong + "\"");
  }
  EXPECT_EQ(this->App()->GetRegistryValue("DICOMReceiver"), "0");
}

TEST_F(LumoraDICOMReceiverGUITest, TheDialogShowsAndKeepsWhatTheOperatorEnters)
{
  // The widgets must exist before the timers are set, since the scripts address them by path names
  // built from the dialog's own.
  vtkLumoraDICOMReceiverDialog* dialog = this->Host->GetMainMenu()->GetReceiverDialog();
  dialog->Create();
  const std::string top = dialog->GetWidgetName();
  // The operator types a title with Tcl's special characters, switches on, presses OK.
  const std::string title = "[exit 3]$x";
  // Invoke below does not return until the dialog is closed, so the operator's actions are queued
  // beforehand as timers that fire inside its event loop. The rising delays fix their order:
  // switch on at 200 ms, edit the fields from 250 to 390 ms, press OK at 400 ms.
  this->App()->EvalWords({ "after", "200", top + ".enabled", "invoke" });
  this->App()->EvalWords({ "after", "250", top + ".etitle", "delete", "0", "end" });
  // `after` joins its words into a script: the title goes through a variable.
  this->App()->EvalWords({ "set", "::typedTitle", title });
  this->App()->EvalWords({ "after", "300", top + ".etitle insert 0 $::typedTitle" });
  // Makes the port field read "11112x", which is no number, so the earlier 11112 has to survive.
  this->App()->EvalWords({ "after", "350", top + ".eport", "insert", "end", "x" });
  // And the destination's.
  this->App()->EvalWords({ "after", "360", top + ".edestTitle", "delete", "0", "end" });
  this->App()->EvalWords({ "after", "370", top + ".edestTitle", "insert", "0", "ARCHIVE" });
  this->App()->EvalWords({ "after", "380", top + ".edestPort", "delete", "0", "end" });
  this->App()->EvalWords({ "after", "390", top + ".edestPort", "insert", "0", "4242" });
  this->App()->EvalWords({ "after", "400", top + ".buttons.ok", "invoke" });
  // The dialog starts from default settings, in which the receiver is off; the single invoke of
  // the check button therefore switches it on.
  dialog->SetSettings(vtkLumoraDICOMReceiverGUI::Settings());
  dialog->SetDestination(vtkLumoraDICOMSenderGUI::Settings());
  // Invoke gives 1 for OK and 0 for Cancel, as the second run below shows.
  ASSERT_EQ(dialog->Invoke(), 1);
  EXPECT_TRUE(dialog->GetSettings().Enabled);
  EXPECT_EQ(dialog->GetSettings().AETitle, title);
  EXPECT_EQ(dialog->GetSettings().Port, 11112) << "a port that is no number is kept";
  EXPECT_EQ(dialog->GetDestination().AETitle, "ARCHIVE");
  // The host field was never touched, so it still holds its default.
  EXPECT_EQ(dialog->GetDestination().Host, "127.0.0.1");
  EXPECT_EQ(dialog->GetDestination().Port, 4242);
  this->App()->EvalWords({ "after", "200", top + ".buttons.cancel", "invoke" });
  EXPECT_EQ(dialog->Invoke(), 0);
}

TEST_F(LumoraDICOMReceiverGUITest, ASeriesSentIsToldListedOfferedAndLoaded)
{
  const std::string storescu = AcuvaneDICOMTool("storescu");
  const std::string echoscu = AcuvaneDICOMTool("echoscu");
  // The DCMTK tools are separate programs that may not be installed; without them the test is
  // skipped, not failed.
  if (storescu.empty() || echoscu.empty())
  {
    GTEST_SKIP() << "storescu or echoscu is missing (Debian package dcmtk)";
  }
  const std::string series = AcuvaneSharedData("real-ct-phantom");
  if (series.empty())
  {
    GTEST_SKIP() << "no shared data real-ct-phantom";
  }
  const AcuvaneWatchdog watchdog("a series sent to the host", 180);
  const std::string port = std::to_string(AcuvaneFreeLoopbackPort());
  this->Choose({ "File", "DICOM receiver...", "Receive=1", "Port=" + port,
    "CallingAETitles=SCANNER" });
  // Checked before sending, so a listener that did not start is reported here and not as a long
  // wait for a series.
  ASSERT_TRUE(this->Receiver()->GetReceiver()->IsRunning());

  // Collects the folder named by each event. The callback holds a bare pointer to this local list,
  // so the observer must be removed before the test returns; the window outlives the list until
  // TearDown.
  std::vector<std::string> offered;
  vtkNew<vtkCallbackCommand> offer;
  offer->SetClientData(&offered);
  // The lambda captures nothing, because only then does it convert to the plain function pointer
  // VTK takes. The list comes in as client data and the folder's name as the event's call data.
  offer->SetCallback([](vtkObject*, unsigned long, void* list, void* folder) {
    static_cast<std::vector<std::string>*>(list)->push_back(static_cast<const char*>(folder));
  });
  this->GUI()->AddObserver(vtkLumoraApplicationGUI::SeriesReceivedEvent, offer);

  AcuvaneDICOMToolProcess sending;
  // With +sd storescu walks the folder, and +sp limits it to files whose names match I*. It is
  // only started here, not waited for, so that the loop below can run Tk while the images arrive.
  ASSERT_TRUE(sending.Start(storescu,
    { "-aet", "SCANNER", "-aec", "ACUVANE", "127.0.0.1", port, "+sd", "+sp", "I*", series }));
  const std::string told = "Received CT 'STD BRAIN 5MM' (28 images) from SCANNER";
  ASSERT_TRUE(this->PumpUntil([&] { return this->Messages.Has(told); }))
    << this->GUI()->GetStatusText();
  // The exit code is asked after the series was told; 0 means storescu itself reports no failure.
  EXPECT_EQ(sending.Wait(30), 0);
  EXPECT_EQ(std::string(this->GUI()->GetStatusText()), told);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0], this->GUI()->GetNewestReceivedSeries());
  vtkKWMenu* received = this->ReceivedMenu();
  ASSERT_EQ(received->GetNumberOfItems(), 1);
  // The menu's label is the status line's text without the leading "Received ".
  EXPECT_STREQ(received->GetItemLabel(0), "CT 'STD BRAIN 5MM' (28 images) from SCANNER");

  // Picked, it loads the stored series into the views.
  this->Choose({ "File", "Received", "CT 'STD BRAIN 5MM' (28 images) from SCANNER" });
  auto* shown = vtkSCNXScalarVolumeNode::SafeDownCast(
    this->GUI()->GetApplicationLogic()->GetSliceLogic("Red")->GetBackgroundVolumeNode());
  ASSERT_NE(shown, nullptr);
  auto* storage = vtkSCNXVolumeArchetypeStorageNode::SafeDownCast(shown->GetStorageNode());
  ASSERT_NE(storage, nullptr);
  // The storage node names the same folder the event offered, so what is shown came from the store
  // and not from the folder that was sent.
  EXPECT_EQ(std::string(storage->GetFileName()), offered[0]);
  ASSERT_NE(shown->GetImageData(), nullptr);
  EXPECT_EQ(shown->GetImageData()->GetDimensions()[2], 28);

  // A stranger is told as a warning; the receiver stays up.
  EXPECT_NE(AcuvaneRunDICOMTool(echoscu, { "-aet", "STRANGER", "-aec", "ACUVANE", "127.0.0.1", port }, 30), 0);
  const std::string refused = "Refused a connection from 'STRANGER' (127.0.0.1): its AE title is not among those accepted";
  // echoscu may exit before the refusal has reached the message list, so Tk gets up to 10 seconds
  // to deliver it.
  EXPECT_TRUE(this->PumpUntil([&] { return this->Messages.Has(refused); }, 10));
  // An accepted title still gets its echo answered, which shows that the refusal did not stop the
  // receiver.
  EXPECT_EQ(AcuvaneRunDICOMTool(echoscu, { "-aet", "SCANNER", "-aec", "ACUVANE", "127.0.0.1", port }, 30), 0);
  this->GUI()->RemoveObserver(offer);
}

TEST_F(LumoraDICOMReceiverGUITest, TheDestinationIsSetBesideTheReceiver)
{
  vtkLumoraDICOMSenderGUI* sender = this->GUI()->GetDICOMSenderGUI();
  // These are the built-in values too, read before the pick below writes the registry.
  const vtkLumoraDICOMSenderGUI::Settings defaults = sender->GetSettings();
  EXPECT_EQ(defaults.AETitle, "PACS");
  EXPECT_EQ(defaults.Host, "127.0.0.1");
  EXPECT_EQ(defaults.Port, 104);
  EXPECT_EQ(defaults.UIDRoot, "");
  // The Outbox is the data folder's as it is when listed (and when sent).
  EXPECT_TRUE(sender->GetOutbox().empty());
  EXPECT_EQ(sender->GetSender()->GetOutboxFolder(), this->TempDir.Path + "/data/lumora/outbox");

  // The destination is answered through the receiver's entry. Its names have the prefix
  // Destination, apart from UIDRoot, so one pick can set both sides.
  this->Choose({ "File", "DICOM receiver...", "DestinationAETitle=ARCHIVE",
    "DestinationHost=pacs.example-hospital.org", "DestinationPort=4242",
    "UIDRoot=1.2.826.0.1.3680043.10.999" });
  EXPECT_EQ(this->App()->GetRegistryValue("DICOMDestinationAETitle"), "ARCHIVE");
  EXPECT_EQ(this->App()->GetRegistryValue("DICOMDestinationHost"), "pacs.example-hospital.org");
  EXPECT_EQ(this->App()->GetRegistryValue("DICOMDestinationPort"), "4242");
  EXPECT_EQ(this->App()->GetRegistryValue("DICOMUIDRoot"), "1.2.826.0.1.3680043.10.999");
  EXPECT_EQ(sender->GetDestinationText(), "ARCHIVE at pacs.example-hospital.org:4242");
  EXPECT_FALSE(this->Receiver()->GetReceiver()->IsRunning()) << "the receiver stays off";

  // What cannot be used is told and changes nothing.
  const struct
  {
    // Answer is what is entered and Told the exact error expected. The cases are an empty title, a
    // backslash (which separates values in DICOM), a host with characters no host name has, and a
    // UID part with a leading zero, the "02" in 1.02.3. The port above 65535 is refused earlier,
    // as an unknown setting, hence the other wording.
    const char* Answer;
    const char* Told;
  } refused[] = {
    { "DestinationAETitle=",
      "DICOM destination: the AE title \"\" is not 1 to 16 plain characters" },
    { "DestinationAETitle=A\\B",
      "DICOM destination: the AE title \"A\\B\" is not 1 to 16 plain characters" },
    { "DestinationHost=pacs;rm -rf",
      "DICOM destination: \"pacs;rm -rf\" is no host name or address" },
    { "UIDRoot=1.02.3",
      "DICOM destination: the UID root \"1.02.3\" is no UID of at most 40 characters" },
    { "DestinationPort=70000", "DICOM receiver: no setting \"DestinationPort=70000\"" },
  };
  for (const auto& c : refused)
  {
    this->Choose({ "File", "DICOM receiver...", c.Answer });
    EXPECT_EQ(this->Messages.Last(vtkLumoraApplication::Error), c.Told) << c.Answer;
    // Checked after each refusal, so a wrong answer that still changed something is caught at its
    // own case.
    EXPECT_EQ(sender->GetDestinationText(), "ARCHIVE at pacs.example-hospital.org:4242")
      << c.Answer;
    EXPECT_EQ(this->App()->GetRegistryValue("DICOMUIDRoot"), "1.2.826.0.1.3680043.10.999");
  }
}

// A plain TEST without the host fixture: DrawPage is static and fills an image, so neither the
// host nor its modules are started.
TEST(LumoraDICOMSenderGUI, TheSummaryPageIsBlackTextOnWhiteUnderTheTopMargin)
{
  vtkNew<vtkImageData> page;
  vtkLumoraDICOMSenderGUI::DrawPage("Plan\n  Entry R 55.0", 400, 300, page);
  int size[3];
  page->GetDimensions(size);
  ASSERT_EQ(size[0], 400);
  ASSERT_EQ(size[1], 300);
  ASSERT_EQ(page->GetNumberOfScalarComponents(), 3);
  // VTK's rows from the bottom: the top margin is rows 250 to 299, the two lines below it.
  auto dark = [&](int x0, int x1, int y0, int y1) {
    // Counts the pixels whose first component is below 128, in columns x0 to x1 - 1 and rows y0 to
    // y1 - 1. The upper bounds are left out, so neighbouring areas share no pixel and the page's
    // own size can serve as a bound.
    int count = 0;
    for (int y = y0; y < y1; ++y)
    {
      for (int x = x0; x < x1; ++x)
      {
        count += *static_cast<unsigned char*>(page->GetScalarPointer(x, y, 0)) < 128 ? 1 : 0;
      }
    }
    return count;
  };
  EXPECT_EQ(dark(0, 400, 250, 300), 0) << "the top margin";
  EXPECT_EQ(dark(0, 50, 0, 300), 0) << "the left margin";
  // The area is 70 by 50 pixels; asking for just over 20 dark ones proves there is text without
  // tying the test to a font's exact shapes.
  EXPECT_GT(dark(50, 120, 200, 250), 20) << "the first line's text";
  // The two lines must end above row 150, so the lower half of the page stays white.
  EXPECT_EQ(dark(0, 400, 0, 150), 0) << "below the two lines";
}
