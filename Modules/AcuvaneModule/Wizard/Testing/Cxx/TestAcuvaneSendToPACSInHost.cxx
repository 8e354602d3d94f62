// "Send to PACS" in the real host: the validate step's button and its script command send the
// record (each step's pictures as Next leaves it, and the summary page) through the host's
// Outbox to storescp on loopback, where dcmdump finds every image in the planning scan's study;
// with the destination down the images stay in File > Outbox, whose "Send again" sends them.
#include "AcuvaneDICOMTools.h"
#include "AcuvaneModuleHostFixture.h"
#include "AcuvaneOperatorMessages.h"
#include "vtkAcuvaneProcedureRecord.h"
#include "vtkAcuvaneValidateStep.h"
#include "vtkKWMenu.h"
#include "vtkKWPushButton.h"
#include "vtkLumoraDICOMSenderGUI.h"
#include "vtkLumoraMainMenu.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace
{
namespace fs = std::filesystem;

class AcuvaneSendToPACSInHostTest : public AcuvaneModuleHostTest
{
protected:
  void SetUp() override
  {
    AcuvaneModuleHostTest::SetUp();
    if (this->HasFatalFailure())
    {
      return;
    }
    // The Outbox is the test's own.
    this->ProgramData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", (this->TempDir.Path + "/data").c_str(), 1);
    // The planning scan from its DICOM files, whose study the record joins.
    vtkSCNXScalarVolumeNode* planning =
      this->Host->LoadVolume((this->Phantom + "/planning/dicom").c_str());
    ASSERT_NE(planning, nullptr);
    vtkLumoraNodeSelectorWidget::FindSelectorByLabel("Planning Volume")->PickNode(planning);
    vtkSCNXScalarVolumeNode* validation =
      this->Host->LoadVolume((this->Phantom + "/validation.nrrd").c_str());
    ASSERT_NE(validation, nullptr);
    vtkLumoraNodeSelectorWidget::FindSelectorByLabel("Validation volume")->PickNode(validation);
    this->Choose({ "File", "DICOM receiver...", "DestinationAETitle=PACS",
      "DestinationHost=127.0.0.1", "DestinationPort=" + std::to_string(this->Port) });
    this->Settle();
  }
  void TearDown() override
  {
    AcuvaneModuleHostTest::TearDown();
    setenv("XDG_DATA_HOME", this->ProgramData.c_str(), 1);
  }

  void Choose(const std::vector<std::string>& words)
  {
    std::string error;
    EXPECT_TRUE(this->Host->GetMainMenu()->Choose(words, error)) << error;
  }
  vtkLumoraDICOMSenderGUI* Sender() { return this->GUI()->GetDICOMSenderGUI(); }
  vtkKWMenu* OutboxMenu()
  {
    vtkKWMenu* file = this->Host->GetMainMenu()->GetMenuBar()->GetItemCascade(0);
    return file->GetItemCascade(file->GetIndexOfItem("Outbox"));
  }
  // Runs Tk's loop until the sender is done and its outcomes are told (bounded).
  void WaitForSending()
  {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (this->Sender()->GetSender()->IsBusy() && std::chrono::steady_clock::now() < end)
    {
      this->App()->Script("update");
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(this->Sender()->GetSender()->IsBusy()) << "the send did not end in 60 s";
    // The timer's last poll.
    this->Sender()->Poll();
    this->Settle();
  }
  bool StartPACS(AcuvaneDICOMToolProcess& process, const std::string& storescp)
  {
    fs::create_directories(this->Received);
    return process.Start(storescp, { "-aet", "PACS", "-od", this->Received, std::to_string(this->Port) },
             this->TempDir.Path + "/storescp.log") &&
      AcuvaneWaitForLoopbackPort(this->Port, 10);
  }
  std::vector<std::string> ReceivedFiles()
  {
    std::vector<std::string> files;
    std::error_code error;
    for (fs::directory_iterator entry(this->Received, error), end; !error && entry != end;
         entry.increment(error))
    {
      files.push_back(entry->path().string());
    }
    return files;
  }
  // Every received image is a secondary capture of the planning scan's study and its patient.
  void ExpectInPlanningStudy()
  {
    ACUVANE_NEED_TOOL(dcmdump, "dcmdump");
    const std::string scratch = this->TempDir.Path + "/dump.txt";
    std::string planningFile;
    for (const auto& entry : fs::directory_iterator(this->Phantom + "/planning/dicom"))
    {
      planningFile = std::max(planningFile, entry.path().string());
    }
    const std::string study = AcuvaneDICOMDumpedValue(dcmdump, planningFile, "0020,000d", scratch);
    const std::string patient = AcuvaneDICOMDumpedValue(dcmdump, planningFile, "0010,0020", scratch);
    ASSERT_FALSE(study.empty());
    for (const std::string& file : this->ReceivedFiles())
    {
      SCOPED_TRACE(file);
      EXPECT_EQ(AcuvaneDICOMDumpedValue(dcmdump, file, "0020,000d", scratch), study);
      EXPECT_EQ(AcuvaneDICOMDumpedValue(dcmdump, file, "0008,0016", scratch),
        "1.2.840.10008.5.1.4.1.1.7");
      EXPECT_EQ(AcuvaneDICOMDumpedValue(dcmdump, file, "0010,0020", scratch), patient);
    }
  }
  vtkAcuvaneValidateStep* ValidateStep()
  {
    return this->PressWorkphase<vtkAcuvaneValidateStep>("Validate");
  }
  std::string Destination() { return "PACS at 127.0.0.1:" + std::to_string(this->Port); }

  int Port = AcuvaneFreeLoopbackPort();
  std::string Received = this->TempDir.Path + "/pacs";
  AcuvaneOperatorMessages Messages;
  /// The program's data folder, given back after the test.
  std::string ProgramData;
};
}

TEST_F(AcuvaneSendToPACSInHostTest, TheButtonSendsEachStepsPicturesAndTheSummary)
{
  ACUVANE_NEED_TOOL(storescp, "storescp");
  AcuvaneDICOMToolProcess pacs;
  ASSERT_TRUE(this->StartPACS(pacs, storescp));
  // Next on the plan step keeps that step's pictures, whether or not the step lets it go.
  ASSERT_NE(this->PressWorkphase<vtkKWWizardStep>("Plan"), nullptr);
  this->Lumora(
    { "widget", this->Panel->GetWizardWidget()->GetNextButton()->GetWidgetName(), "press" });
  this->Settle();
  EXPECT_GE(this->Panel->GetProcedureRecord()->GetNumberOfPictures(), 1);
  ASSERT_NE(this->ValidateStep(), nullptr);

  this->Lumora({ "widget", this->Found("Send to PACS"), "press" });
  // The main window and the overlay of the plan and validate steps, when shown, and the summary.
  const int pictures = this->Panel->GetProcedureRecord()->GetNumberOfPictures();
  EXPECT_GE(pictures, 2);
  EXPECT_TRUE(this->Messages.Has(
    "Sending " + std::to_string(pictures + 1) + " images to " + this->Destination() + "..."));
  this->WaitForSending();
  EXPECT_EQ(static_cast<int>(this->ReceivedFiles().size()), pictures + 1);
  for (const char* title : { "Plan: main window", "Validate: main window", "Summary" })
  {
    EXPECT_TRUE(this->Messages.Has("Sent '" + std::string(title) + "' to " + this->Destination()))
      << title;
  }
  EXPECT_TRUE(this->Sender()->GetOutbox().empty());
  this->ExpectInPlanningStudy();
}

TEST_F(AcuvaneSendToPACSInHostTest, WhatADestinationDownDidNotTakeWaitsInTheOutbox)
{
  ACUVANE_NEED_TOOL(storescp, "storescp");
  vtkAcuvaneValidateStep* step = this->ValidateStep();
  ASSERT_NE(step, nullptr);
  // The panel's script command, as the button.
  const std::string panel = this->Tcl({ "lindex", this->Lumora({ "module", "AcuvaneModule" }), "0" });
  const int images = std::atoi(this->Tcl({ panel, "SendToPACS" }).c_str());
  ASSERT_GE(images, 2);
  this->WaitForSending();
  EXPECT_TRUE(this->Messages.Has("'Summary' not sent to " + this->Destination() +
    ": TCP Initialization Error: Connection refused; kept in the Outbox"))
    << this->Messages.Last(vtkLumoraApplication::Error);
  ASSERT_EQ(static_cast<int>(this->Sender()->GetOutbox().size()), images);
  vtkKWMenu* outbox = this->OutboxMenu();
  ASSERT_EQ(outbox->GetNumberOfItems(), images + 2);
  EXPECT_EQ(std::string(outbox->GetItemLabel(0)),
    "Send again (" + std::to_string(images) + " images)");
  EXPECT_EQ(std::string(outbox->GetItemLabel(images + 1)), "Summary");

  AcuvaneDICOMToolProcess pacs;
  ASSERT_TRUE(this->StartPACS(pacs, storescp));
  this->Choose({ "File", "Outbox", "Send again (" + std::to_string(images) + " images)" });
  this->WaitForSending();
  EXPECT_EQ(static_cast<int>(this->ReceivedFiles().size()), images);
  EXPECT_TRUE(this->Messages.Has("Sent 'Summary' to " + this->Destination()));
  EXPECT_TRUE(this->Sender()->GetOutbox().empty());
  ASSERT_EQ(this->OutboxMenu()->GetNumberOfItems(), 1);
  EXPECT_EQ(std::string(this->OutboxMenu()->GetItemLabel(0)), "Send again (the Outbox is empty)");
  this->ExpectInPlanningStudy();
}
