// A fresh application with Tk per test, its registry in a private temporary folder, and the
// main window shown so that Tk delivers focus and key events.
#ifndef KWTestFixture_h
#define KWTestFixture_h

#include "vtkKWApplication.h"
#include "vtkKWWidget.h"

#include <vtkCallbackCommand.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtksys/SystemTools.hxx>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

class KWTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    char pattern[] = "/tmp/kwwidgets-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    this->TempDir = pattern;
    setenv("XDG_CONFIG_HOME", this->TempDir.c_str(), 1);
    this->App = vtkSmartPointer<vtkKWApplication>::New();
    ASSERT_NE(this->App->GetMainInterp(), nullptr) << "Tk needs a display (run under Xvfb)";
    this->App->Script("wm geometry . 700x600+0+0");
    this->App->Script("wm deiconify .");
    this->Settle();
  }

  void TearDown() override
  {
    this->App = nullptr;
    vtksys::SystemTools::RemoveADirectory(this->TempDir);
  }

  // Lets Tk map windows and run idle callbacks.
  void Settle()
  {
    this->App->Script("update");
    this->App->ProcessPendingEvents();
  }

  // Makes a widget under the main window, created and packed.
  template <class T>
  vtkSmartPointer<T> Make()
  {
    auto widget = vtkSmartPointer<T>::New();
    widget->SetApplication(this->App);
    widget->Create();
    EXPECT_TRUE(widget->IsCreated());
    this->App->Script("pack %s -side top -anchor nw", widget->GetWidgetName());
    return widget;
  }

  // Types text into a widget as key presses, the way a user would.
  void Type(vtkKWWidget* widget, const std::string& text)
  {
    this->App->Script("focus -force %s", widget->GetWidgetName());
    this->Settle();
    for (char c : text)
    {
      std::string keysym = c == '.' ? "period" : c == '-' ? "minus" : std::string(1, c);
      this->App->EvalWords({ "event", "generate", widget->GetWidgetName(), "<KeyPress>",
        "-keysym", keysym });
    }
    this->Settle();
  }

  void PressReturn(vtkKWWidget* widget)
  {
    this->App->EvalWords({ "event", "generate", widget->GetWidgetName(), "<KeyPress>", "-keysym",
      "Return" });
    this->Settle();
  }

  std::string TempDir;
  vtkSmartPointer<vtkKWApplication> App;
};

// Counts one event of one object and keeps the last call data as text or number.
class EventCounter
{
public:
  EventCounter(vtkObject* object, unsigned long event, int kind = 0)
    : Kind(kind)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback(&EventCounter::Callback);
    object->AddObserver(event, this->Command);
  }

  // kind: 0 none, 1 text, 2 int, 3 double
  int Kind;
  int Count = 0;
  std::string Text;
  int Int = 0;
  double Double = 0.0;
  bool NullData = false;

private:
  static void Callback(vtkObject*, unsigned long, void* clientData, void* callData)
  {
    auto* self = static_cast<EventCounter*>(clientData);
    ++self->Count;
    self->NullData = callData == nullptr;
    if (!callData)
    {
      return;
    }
    switch (self->Kind)
    {
      case 1: self->Text = static_cast<const char*>(callData); break;
      case 2: self->Int = *static_cast<int*>(callData); break;
      case 3: self->Double = *static_cast<double*>(callData); break;
      default: break;
    }
  }
  vtkNew<vtkCallbackCommand> Command;
};

#endif
