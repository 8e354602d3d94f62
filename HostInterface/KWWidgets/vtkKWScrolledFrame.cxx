/*
 * Builds a scrollable area from a Tk canvas, a scroll bar and an inner frame placed in the canvas
 * as a window item. Sizes flow both ways: a resized canvas sets the item's width, and a resized
 * inner frame calls back through HandleCallback to FollowFrameSize, which updates the scroll
 * region and the size the canvas asks for. The wheel is handled apart from this, by one Tcl
 * procedure shared by the whole interpreter.
 */
#include "vtkKWScrolledFrame.h"

#include "vtkKWCanvas.h"
#include "vtkKWFrame.h"

#include <vtkObjectFactory.h>

#include <algorithm>
#include <cstdlib>

vtkObjectFactoryNewMacro(vtkKWScrolledFrame);

namespace
{
// One handler for every scrolled frame of the interpreter, bound to "all" once: it scrolls the
// canvas of the nearest scrolled frame around the widget under the pointer. Texts and lists
// scroll themselves.
const char* const WheelHandler = R"tcl(
proc ::kwScrolledFrameWheel {w units} {
  if {[winfo class $w] in {Text Listbox}} { return }
  for {} {$w ne ""} {set w [winfo parent $w]} {
    if {[winfo class $w] eq "KWScrolledFrame"} {
      foreach child [winfo children $w] {
        if {[winfo class $child] eq "Canvas"} { $child yview scroll $units units }
      }
      return
    }
  }
}
bind all <Button-4> {+::kwScrolledFrameWheel %W -3}
bind all <Button-5> {+::kwScrolledFrameWheel %W 3}
)tcl";
}

vtkKWScrolledFrame::vtkKWScrolledFrame()
  : Canvas(vtkSmartPointer<vtkKWCanvas>::New())
  , Frame(vtkSmartPointer<vtkKWFrame>::New())
{
}

vtkKWScrolledFrame::~vtkKWScrolledFrame() = default;

vtkKWFrame* vtkKWScrolledFrame::GetFrame()
{
  return this->Frame;
}

const char* vtkKWScrolledFrame::GetCanvasName()
{
  return this->Canvas->GetWidgetName();
}

void vtkKWScrolledFrame::CreateWidget()
{
  // The wheel handler looks for this class name as it climbs from the widget under the pointer.
  if (!this->CreateTkWidget("frame", { "-class", "KWScrolledFrame" }))
  {
    return;
  }
  // The handler's bindings start with +, which appends, so evaluating it again would scroll twice
  // per wheel click.
  if (std::string(this->Script("info procs ::kwScrolledFrameWheel")).empty())
  {
    // Passed as an argument, because its %W must not be read as a printf format.
    this->Script("%s", WheelHandler);
  }
  this->Canvas->SetParent(this);
  this->Canvas->Create();
  // A child of the canvas, so that the canvas clips it.
  this->Frame->SetParent(this->Canvas);
  this->Frame->Create();
  if (!this->Canvas->IsCreated() || !this->Frame->IsCreated())
  {
    return;
  }
  const char* canvas = this->Canvas->GetWidgetName();
  const char* frame = this->Frame->GetWidgetName();
  const std::string bar = this->MakeChildName();
  this->Script("scrollbar %s -orient vertical -command {%s yview}", bar.c_str(), canvas);
  this->Script("%s configure -yscrollincrement 10 -yscrollcommand {%s set}", canvas, bar.c_str());
  // Packed before the canvas, so that the bar keeps its room when the window is narrow.
  this->Script("pack %s -side right -fill y", bar.c_str());
  this->Script("pack %s -side left -fill both -expand 1", canvas);
  this->Script("%s create window 0 0 -anchor nw -window %s -tags inner", canvas, frame);
  // The doubled percent sign leaves %w for Tk, which puts in the new canvas width.
  this->Script("bind %s <Configure> {%s itemconfigure inner -width %%w}", canvas, canvas);
  this->Script("bind %s <Configure> [list %s FrameResized]", frame,
    this->GetCallbackCommandName());
  this->FollowFrameSize();
}

int vtkKWScrolledFrame::HandleCallback(int, Tcl_Obj* const[])
{
  this->FollowFrameSize();
  return 0;
}

void vtkKWScrolledFrame::FollowFrameSize()
{
  if (!this->Frame->IsCreated())
  {
    return;
  }
  const char* frame = this->Frame->GetWidgetName();
  const int width = atoi(this->Script("winfo reqwidth %s", frame));
  const int height = atoi(this->Script("winfo reqheight %s", frame));
  // With the default maximum of 600, content 900 pixels high gives a region of 900 and a canvas of
  // 600; content 200 high gives 200 for both.
  this->Script("%s configure -scrollregion {0 0 %d %d} -width %d -height %d",
    this->Canvas->GetWidgetName(), width, height, width, std::min(height, this->MaximumHeight));
}

void vtkKWScrolledFrame::SetMaximumHeight(int pixels)
{
  this->MaximumHeight = pixels < 1 ? 1 : pixels;
  this->FollowFrameSize();
  this->Modified();
}

void vtkKWScrolledFrame::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "MaximumHeight: " << this->MaximumHeight << "\n";
}
