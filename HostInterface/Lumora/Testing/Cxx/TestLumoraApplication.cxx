/*
 * Exercises the application's message log through its public calls: messages go in by kind, come
 * back by index, are raised as events, are echoed to standard error and are cut to a maximum
 * count. The application is one instance shared by the whole process, so a limit or observer set
 * in one test would reach the next. The fixture therefore resets both after each test. Listen and
 * Heard form a small recorder that the event test attaches to the application and then compares
 * with what it sent.
 */
#include "AcuvaneOperatorMessages.h"
#include "vtkLumoraApplication.h"

#include <vtkCallbackCommand.h>
#include <vtkNew.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Each test starts from an empty log and restores the settings it changes.
class LumoraApplication : public ::testing::Test
{
protected:
  // Runs even when a test stops at a failed ASSERT. The event test hands observers a pointer to a
  // local Heard, so an observer left on the shared application would later write to a dead object.
  void TearDown() override
  {
    this->App->SetMaximumNumberOfMessages(1000);
    this->App->RemoveAllObservers();
  }
  // Must stay declared before App, whose initialiser reads it; members are initialised in
  // declaration order.
  AcuvaneOperatorMessages Messages;
  vtkLumoraApplication* const App = this->Messages.App;
};

struct Heard
{
  std::vector<unsigned long> Events;
  std::vector<std::string> Texts;
  // Starts at -1, a size no log can have, so a callback that never ran cannot pass for one that
  // saw an empty log.
  int LogSizeWhenHeard = -1;
};

// Reading callData as a C string and the caller as the application holds only for the
// application's message events, so this must not be attached to others.
void Listen(vtkObject* caller, unsigned long event, void* clientData, void* callData)
{
  auto* heard = static_cast<Heard*>(clientData);
  heard->Events.push_back(event);
  heard->Texts.push_back(static_cast<const char*>(callData));
  heard->LogSizeWhenHeard = static_cast<vtkLumoraApplication*>(caller)->GetNumberOfMessages();
}
}

TEST_F(LumoraApplication, IsOneInstance)
{
  EXPECT_EQ(vtkLumoraApplication::GetInstance(), this->App);
  EXPECT_STREQ(this->App->GetClassName(), "vtkLumoraApplication");
}

TEST_F(LumoraApplication, LogsMessagesInOrderWithTheirKind)
{
  this->App->ErrorMessage("disk full");
  this->App->InformationMessage("loaded");
  this->App->DetailMessage("slice matrix");
  // A null text is logged as an empty message, not dropped, hence the count of 4.
  this->App->InformationMessage(nullptr);
  ASSERT_EQ(this->App->GetNumberOfMessages(), 4);
  EXPECT_EQ(this->App->GetNthMessage(0).Kind, vtkLumoraApplication::Error);
  EXPECT_EQ(this->App->GetNthMessage(0).Text, "disk full");
  EXPECT_EQ(this->App->GetNthMessage(1).Kind, vtkLumoraApplication::Information);
  EXPECT_EQ(this->App->GetNthMessage(1).Text, "loaded");
  EXPECT_EQ(this->App->GetNthMessage(2).Kind, vtkLumoraApplication::Detail);
  EXPECT_EQ(this->App->GetNthMessage(2).Text, "slice matrix");
  EXPECT_EQ(this->App->GetNthMessage(3).Text, "");
  EXPECT_EQ(this->App->GetNthMessage(4).Text, "");
  EXPECT_EQ(this->App->GetNthMessage(-1).Text, "");
  EXPECT_EQ(this->App->GetLastMessageText(), "");

  this->App->ClearMessages();
  EXPECT_EQ(this->App->GetNumberOfMessages(), 0);
  EXPECT_EQ(this->App->GetLastMessageText(), "");
}

TEST_F(LumoraApplication, RaisesAnEventWithTheTextAfterLogging)
{
  Heard heard;
  vtkNew<vtkCallbackCommand> command;
  command->SetCallback(&Listen);
  command->SetClientData(&heard);
  this->App->AddObserver(vtkLumoraApplication::ErrorMessageEvent, command);
  this->App->AddObserver(vtkLumoraApplication::InformationMessageEvent, command);

  this->App->ErrorMessage("bad file");
  this->App->InformationMessage("matrix");
  ASSERT_EQ(heard.Events.size(), 2u);
  EXPECT_EQ(heard.Events[0], static_cast<unsigned long>(vtkLumoraApplication::ErrorMessageEvent));
  EXPECT_EQ(heard.Texts[0], "bad file");
  EXPECT_EQ(
    heard.Events[1], static_cast<unsigned long>(vtkLumoraApplication::InformationMessageEvent));
  EXPECT_EQ(heard.Texts[1], "matrix");
  // Each call overwrites this, so it holds the size seen at the second event: 2 means the message
  // was already stored, 1 would mean the event came first.
  EXPECT_EQ(heard.LogSizeWhenHeard, 2);
}

TEST_F(LumoraApplication, WritesToStandardError)
{
  this->App->PrintToStandardErrorOn();
  ::testing::internal::CaptureStderr();
  this->App->ErrorMessage("cannot read x.nrrd");
  this->App->InformationMessage("slice matrix");
  this->App->DetailMessage("a dump of every matrix");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Error: cannot read x.nrrd\n"), std::string::npos) << err;
  EXPECT_NE(err.find("Information: slice matrix\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("a dump of every matrix"), std::string::npos) << "details stay in the log";

  this->App->PrintToStandardErrorOff();
  ::testing::internal::CaptureStderr();
  this->App->ErrorMessage("quiet");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(this->App->GetLastMessageText(), "quiet");
}

TEST_F(LumoraApplication, KeepsOnlyTheNewestMessages)
{
  this->App->SetMaximumNumberOfMessages(3);
  for (int i = 0; i < 5; ++i)
  {
    this->App->InformationMessage(std::to_string(i).c_str());
  }
  // With a limit of 3, messages "0" and "1" are dropped and index 0 moves on to "2".
  ASSERT_EQ(this->App->GetNumberOfMessages(), 3);
  EXPECT_EQ(this->App->GetNthMessage(0).Text, "2");
  EXPECT_EQ(this->App->GetLastMessageText(), "4");
}
