// The Outbox sender against the reference receiver on loopback: storescp takes the record, and
// dcmdump shows it in the planning scan's study; a destination that is down keeps the images
// for a retry that then sends them; a destination that does not know its AE title refuses.
#include "vtkDICOMSender.h"

#include "AcuvaneDICOMTools.h"
#include "AcuvaneTestSupport.h"
#include "DICOMPlanningFile.h"
#include "vtkDICOMReceiver.h"

#include <vtkNew.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
namespace fs = std::filesystem;

// A planning file, an Outbox and a sender bound for PACS on a free loopback port.
struct Sending
{
  AcuvaneTempDir Folder{ "dicom-sender" };
  DICOMPlanningFile Planning;
  vtkNew<vtkDICOMSender> Sender;
  int Port = AcuvaneFreeLoopbackPort();

  Sending()
  {
    EXPECT_TRUE(this->Planning.Write(this->Folder.Path + "/plan.dcm"));
    this->Sender->SetOutboxFolder((this->Folder.Path + "/outbox").c_str());
    this->Sender->SetAETitle("PACS");
    this->Sender->SetPort(this->Port);
    this->Sender->SetTimeout(5);
  }

  // The main window, the overlay and the summary of a step, as the module gives them.
  void SendRecord()
  {
    vtkDICOMSender::Record record;
    record.StudyFile = this->Folder.Path + "/plan.dcm";
    for (const char* title : { "Validate: main window", "Validate: overlay", "Summary" })
    {
      vtkDICOMSecondaryCapture::Picture picture;
      picture.Title = title;
      picture.Width = 64;
      picture.Height = 48;
      picture.Pixels.assign(64 * 48 * 3, 128);
      record.Pictures.push_back(picture);
    }
    this->Sender->SendRecord(record);
  }

  std::vector<vtkDICOMSender::Outcome> Outcomes()
  {
    EXPECT_TRUE(this->Sender->WaitIdle(60));
    return this->Sender->TakeOutcomes();
  }

  // storescp on the port, writing what it receives into `folder`.
  bool StartPACS(AcuvaneDICOMToolProcess& process, const std::string& storescp,
    const std::string& folder)
  {
    fs::create_directories(folder);
    if (!process.Start(storescp, { "-aet", "PACS", "-od", folder, std::to_string(this->Port) },
          this->Folder.Path + "/storescp.log"))
    {
      return false;
    }
    return AcuvaneWaitForLoopbackPort(this->Port, 10);
  }
};

// Three outcomes, each sent or not as `sent`, each saying `says`; one not sent says it is kept.
void ExpectOutcomes(
  const std::vector<vtkDICOMSender::Outcome>& outcomes, bool sent, const std::string& says)
{
  ASSERT_EQ(outcomes.size(), 3u);
  for (const auto& outcome : outcomes)
  {
    EXPECT_EQ(outcome.Sent, sent) << outcome.Message;
    EXPECT_NE(outcome.Message.find(says), std::string::npos) << outcome.Message;
    EXPECT_EQ(outcome.Message.find("kept in the Outbox") != std::string::npos, !sent)
      << outcome.Message;
  }
}

std::vector<std::string> FilesIn(const std::string& folder)
{
  std::vector<std::string> files;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error))
  {
    files.push_back(entry->path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void ExpectInPlanningStudy(const std::vector<std::string>& files, const DICOMPlanningFile& planning,
  const std::string& scratch)
{
  ACUVANE_NEED_TOOL(dcmdump, "dcmdump");
  std::set<std::string> series;
  for (const std::string& file : files)
  {
    SCOPED_TRACE(file);
    auto value = [&](const char* tag) {
      return AcuvaneDICOMDumpedValue(dcmdump, file, tag, scratch + "/dump.txt");
    };
    EXPECT_EQ(value("0020,000d"), planning.StudyUID);
    EXPECT_EQ(value("0008,0016"), "1.2.840.10008.5.1.4.1.1.7");
    EXPECT_EQ(value("0010,0010"), planning.PatientName);
    EXPECT_EQ(value("0010,0020"), planning.PatientID);
    EXPECT_EQ(value("0008,0050"), planning.Accession);
    series.insert(value("0020,000e"));
  }
  // One new series for the record.
  EXPECT_EQ(series.size(), 1u);
  EXPECT_EQ(series.count(planning.SeriesUID), 0u);
}
}

TEST(DICOMSender, SendsTheRecordIntoThePlanningStudy)
{
  ACUVANE_NEED_TOOL(storescp, "storescp");
  Sending sending;
  AcuvaneDICOMToolProcess pacs;
  const std::string received = sending.Folder.Path + "/pacs";
  ASSERT_TRUE(sending.StartPACS(pacs, storescp, received));
  sending.SendRecord();
  const auto outcomes = sending.Outcomes();
  ASSERT_EQ(outcomes.size(), 3u);
  for (const auto& outcome : outcomes)
  {
    EXPECT_TRUE(outcome.Sent) << outcome.Message;
    EXPECT_EQ(outcome.Message, "Sent '" + outcome.Title + "' to PACS at 127.0.0.1:" +
        std::to_string(sending.Port));
  }
  EXPECT_EQ(outcomes[2].Title, "Summary");
  EXPECT_TRUE(sending.Sender->ListOutbox().empty());
  const auto files = FilesIn(received);
  ASSERT_EQ(files.size(), 3u);
  ExpectInPlanningStudy(files, sending.Planning, sending.Folder.Path);
}

TEST(DICOMSender, KeepsWhatADestinationDownDidNotTakeAndSendsItOnRetry)
{
  ACUVANE_NEED_TOOL(storescp, "storescp");
  Sending sending;
  sending.SendRecord();
  ExpectOutcomes(sending.Outcomes(), false, "not sent to PACS at 127.0.0.1:");
  const auto kept = sending.Sender->ListOutbox();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].Title, "Validate: main window");

  AcuvaneDICOMToolProcess pacs;
  const std::string received = sending.Folder.Path + "/pacs";
  ASSERT_TRUE(sending.StartPACS(pacs, storescp, received));
  sending.Sender->Retry();
  ExpectOutcomes(sending.Outcomes(), true, "Sent '");
  EXPECT_TRUE(sending.Sender->ListOutbox().empty());
  const auto files = FilesIn(received);
  ASSERT_EQ(files.size(), 3u);
  ExpectInPlanningStudy(files, sending.Planning, sending.Folder.Path);

  // A retry of files already sent sends nothing again.
  sending.Sender->Retry({ kept[0].File });
  EXPECT_TRUE(sending.Outcomes().empty());
}

TEST(DICOMSender, AnUnknownDestinationAETitleIsRefused)
{
  Sending sending;
  AcuvaneTempDir store("dicom-sender-store");
  vtkNew<vtkDICOMReceiver> archive;
  archive->SetAETitle("ARCHIVE");
  archive->SetPort(sending.Port);
  archive->SetAcceptedCallingAETitles({ "ACUVANE" });
  archive->SetStoreFolder(store.Path);
  archive->GetStore().SetDiskReserve(0);
  std::string error;
  ASSERT_TRUE(archive->Start(error)) << error;

  sending.SendRecord();
  ExpectOutcomes(sending.Outcomes(), false, "refused the association");
  EXPECT_EQ(sending.Sender->ListOutbox().size(), 3u);
  EXPECT_EQ(archive->GetCounts().RejectedAssociations, 1u);

  // Set right, the same images go; the archive files them under the planning study.
  sending.Sender->SetAETitle("ARCHIVE");
  sending.Sender->Retry();
  ExpectOutcomes(sending.Outcomes(), true, "Sent '");
  EXPECT_TRUE(sending.Sender->ListOutbox().empty());
  EXPECT_EQ(archive->GetCounts().StoredImages, 3u);
  EXPECT_TRUE(fs::is_directory(store.Path + "/" + sending.Planning.StudyUID));
}

TEST(DICOMSender, ARecordWithoutAStudyIsToldAndLeavesNothing)
{
  Sending sending;
  vtkDICOMSender::Record record;
  record.StudyFile = sending.Folder.Path + "/none.dcm";
  vtkDICOMSecondaryCapture::Picture picture;
  picture.Title = "Summary";
  picture.Width = picture.Height = 2;
  picture.Pixels.assign(12, 0);
  record.Pictures.push_back(picture);
  sending.Sender->SendRecord(record);
  const auto outcomes = sending.Outcomes();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(outcomes[0].Sent);
  EXPECT_EQ(outcomes[0].Message.rfind("'Summary' cannot be written: ", 0), 0u)
    << outcomes[0].Message;
  EXPECT_TRUE(sending.Sender->ListOutbox().empty());
}
