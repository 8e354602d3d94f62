// A fresh host per test (its own interpreter with Tk, main window shown), its registry and
// scratch files in a private temporary folder, and helpers to send real X events to a view.
#ifndef LumoraHostFixture_h
#define LumoraHostFixture_h

#include "AcuvaneTestSupport.h"
#include "vtkAcuvanePhantomGenerator.h"
#include "vtkKWApplication.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraHost.h"
#include "vtkLumoraModuleLoader.h"
#include "vtkLumoraRenderWidget.h"
#include "vtkLumoraSliceGUI.h"
#include "vtkLumoraSliceViewer.h"

#include <vtkNew.h>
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

  // Writes the phantom data set into the test's folder; returns the folder it is in.
  std::string WritePhantom()
  {
    vtkNew<vtkAcuvanePhantomGenerator> phantom;
    const std::string folder = this->TempDir.Path + "/phantom";
    phantom->SetOutputDirectory(folder.c_str());
    EXPECT_TRUE(phantom->Write());
    return folder;
  }

  // Starts the modules of the build's module folder; the named module's panel, or null.
  vtkLumoraModuleGUI* StartModule(const char* name)
  {
    EXPECT_TRUE(this->Host->LoadModules(std::getenv("ACUVANE_MODULE_PATH")));
    return this->Host->GetModuleLoader()->GetModuleGUI(name);
  }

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
