// The insert step's tracking and log panels on their own, before the step has built them into
// a page: what they hold and that none of their operations reaches for a widget, a panel or a
// file. Built and driven on the page, they are tested in the host (TestAcuvaneInsertStepInHost,
// TestAcuvaneTrackedNeedleInHost).
#include "AcuvaneTestSupport.h"
#include "vtkAcuvaneTrackerClient.h"
#include "vtkAcuvaneTrackingLogPanel.h"
#include "vtkAcuvaneTrackingPanel.h"

#include <vtkNew.h>
#include <vtksys/SystemTools.hxx>

#include <gtest/gtest.h>

#include <chrono>

#include <string>
#include <vector>

TEST(AcuvaneTrackingPanel, UnbuiltItConnectsToNothingAndSchedulesNoTick)
{
  vtkNew<vtkAcuvaneTrackingLogPanel> log;
  vtkNew<vtkAcuvaneTrackingPanel> panel;
  panel->SetLogPanel(log);
  AcuvaneErrorRecorder errors(panel, AcuvaneErrorRecorder::ErrorsAndWarnings);

  panel->Connect(true);
  panel->Tick();
  EXPECT_FALSE(panel->ProcessGUIEvents(panel, 0));
  panel->SetNeedleVisibility(false);
  panel->SetGUI(nullptr);

  EXPECT_FALSE(panel->IsCreated());
  EXPECT_EQ(panel->GetConnectCheckButton(), nullptr);
  EXPECT_EQ(panel->GetTipPositionEntries(), nullptr);
  EXPECT_EQ(panel->GetTrackerClient()->GetState(), vtkAcuvaneTrackerClient::NotConnected);
  EXPECT_FALSE(panel->IsConnected());
  EXPECT_STREQ(panel->GetTrackerTimerId(), "");
  EXPECT_EQ(panel->GetNumberOfPosesTaken(), 0u);
  EXPECT_NE(panel->GetRedViewNeedle(), nullptr);
  EXPECT_EQ(errors.All(), "");
}

TEST(AcuvaneTrackingLogPanel, UnbuiltItWritesNoFileAndTellsNothing)
{
  AcuvaneTempDir dir;
  const std::string file = dir.Path + "/log.dat";
  std::vector<std::string> told;
  vtkNew<vtkAcuvaneTrackingLogPanel> log;
  log->SetReporter([&told](const std::string& message) { told.push_back(message); });
  EXPECT_STREQ(log->GetLogFileName(), "");

  log->SetLogFileName(file);
  log->TakeLogFile(true);
  const double entry[3] = { 0, 0, 0 }, target[3] = { 10, 0, 0 };
  log->StartLogging(true, "tracker.cfg", entry, target);
  log->UpdateLoggingButton(true);
  log->WriteTrackingRecord(vtkAcuvaneTrackingRecord(), std::chrono::steady_clock::now());
  log->FlushIfDue();
  log->StopLogging();

  EXPECT_FALSE(log->IsCreated());
  EXPECT_FALSE(log->IsLogging());
  EXPECT_EQ(log->GetStartLoggingButton(), nullptr);
  EXPECT_STREQ(log->GetLogFileName(), file.c_str());
  EXPECT_FALSE(vtksys::SystemTools::FileExists(file));
  EXPECT_EQ(told, std::vector<std::string>{});
}
