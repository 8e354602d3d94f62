// A fresh host per test (its own interpreter with Tk, main window shown), its registry and
// scratch files in a private temporary folder, and helpers to send real X events to a view.
#ifndef LumoraHostFixture_h
#define LumoraHostFixture_h

#include "AcuvaneTestSupport.h"
#include "vtkAcuvanePhantomGenerator.h"
#include "vtkKWApplication.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraHost.h"
#include "vtkLumoraRenderWidget.h"
#include "vtkLumoraSliceGUI.h"
#include "vtkLumoraSliceViewer.h"
#include "vtkSCNXSliceNode.h"

#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <tcl.h>
#include <tk.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>
#include <vector>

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

  // Writes the phantom into the test's folder; returns its folder, empty when writing failed.
  std::string WritePhantom()
  {
    vtkNew<vtkAcuvanePhantomGenerator> phantom;
    const std::string folder = this->TempDir.Path + "/phantom";
    phantom->SetOutputDirectory(folder.c_str());
    return phantom->Write() ? folder : std::string();
  }

  vtkKWApplication* App() { return this->Host->GetApplication(); }

  /// The script's result; a failure fails the test, with the command and its error.
  std::string Tcl(const std::vector<std::string>& words)
  {
    std::string result;
    std::string command;
    for (const std::string& word : words)
    {
      command += (command.empty() ? "" : " ") + word;
    }
    EXPECT_EQ(this->App()->EvalWords(words, &result), 0) << command << ": " << result;
    return result;
  }
  /// The host's `lumora` command with these words.
  std::string Lumora(std::vector<std::string> words)
  {
    words.insert(words.begin(), "lumora");
    return this->Tcl(words);
  }
  /// The oldest widget with this caption (lumora find); empty when there is none.
  std::string Found(const std::string& caption)
  {
    const std::string paths = this->Lumora({ "find", caption });
    return paths.substr(0, paths.find(' '));
  }
  vtkLumoraApplicationGUI* GUI() { return this->Host->GetApplicationGUI(); }
  vtkLumoraSliceGUI* Red() { return this->GUI()->GetMainSliceGUI("Red"); }
  // Where the Red view shows a RAS point now, worked out here from its XYToRAS: the view pixel,
  // not rounded.
  void RedPixelOf(const double ras[3], double xy[2])
  {
    vtkNew<vtkMatrix4x4> rasToXY;
    vtkMatrix4x4::Invert(this->Red()->GetSliceNode()->GetXYToRAS(), rasToXY);
    const double point[4] = { ras[0], ras[1], ras[2], 1.0 };
    double out[4];
    rasToXY->MultiplyPoint(point, out);
    xy[0] = out[0];
    xy[1] = out[1];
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
  // the bottom as VTK counts, through the X server to the view's VTK window; `state` holds the
  // modifiers (ControlMask, ...).
  void PressButton(vtkLumoraSliceGUI* view, unsigned int button, int x, int y,
    unsigned int state = 0)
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
      event.xbutton.state = state;
      event.xbutton.same_screen = True;
      XSendEvent(display, id, False,
        type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    XFlush(display);
    this->Settle();
  }

  // Moves the pointer to view pixel (x, y) with `state` (e.g. Button3Mask while a button is
  // held), through the X server. VTK reads a motion's position from the pointer itself, so the
  // pointer is warped there and the motion event follows.
  void MovePointer(vtkLumoraSliceGUI* view, int x, int y, unsigned int state = 0)
  {
    vtkRenderWindow* window = view->GetSliceViewer()->GetRenderWidget()->GetRenderWindow();
    auto* display = static_cast<Display*>(window->GetGenericDisplayId());
    const Window id = reinterpret_cast<Window>(window->GetGenericWindowId());
    XWarpPointer(display, None, id, 0, 0, 0, 0, x, window->GetSize()[1] - 1 - y);
    XEvent event{};
    event.xmotion.type = MotionNotify;
    event.xmotion.display = display;
    event.xmotion.window = id;
    event.xmotion.x = x;
    event.xmotion.y = window->GetSize()[1] - 1 - y;
    event.xmotion.state = state;
    event.xmotion.same_screen = True;
    XSendEvent(display, id, False, PointerMotionMask, &event);
    XFlush(display);
    this->Settle();
  }

  // Presses `button` (1 left, 2 middle, 3 right) at `from`, moves to `to` holding it, releases.
  void DragButton(vtkLumoraSliceGUI* view, unsigned int button, const int from[2], const int to[2])
  {
    vtkRenderWindow* window = view->GetSliceViewer()->GetRenderWidget()->GetRenderWindow();
    auto* display = static_cast<Display*>(window->GetGenericDisplayId());
    const Window id = reinterpret_cast<Window>(window->GetGenericWindowId());
    const int height = window->GetSize()[1];
    const unsigned int held = button == 1 ? Button1Mask : button == 2 ? Button2Mask : Button3Mask;
    auto send = [&](int type, const int at[2]) {
      XEvent event{};
      event.xbutton.type = type;
      event.xbutton.display = display;
      event.xbutton.window = id;
      event.xbutton.x = at[0];
      event.xbutton.y = height - 1 - at[1];
      event.xbutton.button = button;
      event.xbutton.state = type == ButtonPress ? 0 : held;
      event.xbutton.same_screen = True;
      XSendEvent(display, id, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
        &event);
      XFlush(display);
      this->Settle();
    };
    send(ButtonPress, from);
    this->MovePointer(view, to[0], to[1], held);
    send(ButtonRelease, to);
  }

  AcuvaneTempDir TempDir{ "lumora-host" };
  vtkSmartPointer<vtkLumoraHost> Host;
};

#endif
