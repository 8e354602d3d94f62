// A fresh application with Tk per test, its registry in a private temporary folder, and the
// main window shown so that Tk delivers focus and key events.
#ifndef KWTestFixture_h
#define KWTestFixture_h

#include "AcuvaneTestSupport.h"
#include "vtkKWApplication.h"
#include "vtkKWWidget.h"

#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

class KWTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_FALSE(this->TempDir.Path.empty());
    setenv("XDG_CONFIG_HOME", this->TempDir.Path.c_str(), 1);
    this->App = vtkSmartPointer<vtkKWApplication>::New();
    ASSERT_NE(this->App->GetMainInterp(), nullptr) << "Tk needs a display (run under Xvfb)";
    this->App->Script("wm geometry . 700x600+0+0");
    this->App->Script("wm deiconify .");
    this->Settle();
  }

  void TearDown() override { this->App = nullptr; }

  // Lets Tk map windows and run idle callbacks.
  void Settle()
  {
    this->App->Script("update");
    this->App->ProcessPendingEvents();
  }

  // Makes a widget under the main window, created and packed with `packOptions`.
  template <class T>
  vtkSmartPointer<T> Make(const char* packOptions = "-side top -anchor nw")
  {
    auto widget = vtkSmartPointer<T>::New();
    widget->SetApplication(this->App);
    widget->Create();
    EXPECT_TRUE(widget->IsCreated());
    this->App->Script("pack %s %s", widget->GetWidgetName(), packOptions);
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

  AcuvaneTempDir TempDir{ "kwwidgets" };
  vtkSmartPointer<vtkKWApplication> App;
};

#endif
