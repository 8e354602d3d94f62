// A fresh host per test (its own interpreter with Tk, main window shown), its registry and
// scratch files in a private temporary folder, and helpers to send real X events to a view.
#ifndef LumoraHostFixture_h
#define LumoraHostFixture_h

#include "AcuvaneTestSupport.h"
#include "vtkKWApplication.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraHost.h"
#include "vtkLumoraRenderWidget.h"
#include "vtkLumoraSliceGUI.h"
#include "vtkLumoraSliceViewer.h"

#include <vtkRenderWindow.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <tcl.h>
#include <tk.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

class LumoraHostTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_FALSE(this->TempDir.Path.empty());
    setenv("XDG_CONFIG_HOME", this->TempDir.Path.c_str(), 1);
    this->Host = vtkSmartPointer<vtkLumoraHost>::New();
    ASSERT_TRUE(this->Host->Initialize()) << "Tk needs a display (run under Xvfb)";
    this->App()->Script("wm geometry . +0+0");
    this->Settle();
  }

  void TearDown() override { this->Host = nullptr; }

  vtkKWApplication* App() { return this->Host->GetApplication(); }
  vtkLumoraApplicationGUI* GUI() { return this->Host->GetApplicationGUI(); }
  vtkLumoraSliceGUI* Red() { return this->GUI()->GetMainSliceGUI("Red"); }

  // Lets Tk map windows, deliver X events and run idle callbacks (the requested renders).
  void Settle()
  {
    for (int i = 0; i < 3; ++i)
    {
      this->App()->Script("update");
      this->App()->ProcessPendingEvents();
    }
  }

  // Sends a button press (1 left, 4 wheel forward, 5 backward) at view pixel (x, y), y from
  // the bottom as VTK counts, through the X server to the view's VTK window.
  void PressButton(vtkLumoraSliceGUI* view, unsigned int button, int x, int y)
  {
    vtkRenderWindow* window = view->GetSliceViewer()->GetRenderWidget()->GetRenderWindow();
    auto* display = static_cast<Display*>(window->GetGenericDisplayId());
    const Window id = reinterpret_cast<Window>(window->GetGenericWindowId());
    const int height = window->GetSize()[1];
    for (int type : { ButtonPress, ButtonRelease })
    {
      XEvent event{};
      event.xbutton.type = type;
      event.xbutton.display = display;
      event.xbutton.window = id;
      event.xbutton.x = x;
      event.xbutton.y = height - 1 - y;
      event.xbutton.button = button;
      event.xbutton.same_screen = True;
      XSendEvent(display, id, False,
        type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    XFlush(display);
    this->Settle();
  }

  AcuvaneTempDir TempDir{ "lumora-host" };
  vtkSmartPointer<vtkLumoraHost> Host;
};

#endif
