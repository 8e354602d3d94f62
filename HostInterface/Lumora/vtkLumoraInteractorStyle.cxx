/*
 * Turns mouse, wheel and key input of a slice view into changes of its slice logic and of the
 * background volume's window/level, and raises left click, mouse move and key press events for
 * observers. A right or middle press records a starting state and sets the drag mode; later mouse
 * moves read that mode to adjust window/level or pan, until the matching release returns it to
 * idle. Wheel and arrow or page keys meet in one slice-moving routine that clamps to the volume.
 * The slice logic is a weak reference, so handlers test it again on every use, even in the middle
 * of a drag.
 */
#include "vtkLumoraInteractorStyle.h"

#include "vtkLumoraSliceLogic.h"
#include "vtkLumoraWindowLevelPresets.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXSliceNode.h"

#include <vtkImageData.h>
#include <vtkMatrix4x4.h> // the slice logic returns one inline
#include <vtkObjectFactory.h>
#include <vtkRenderWindowInteractor.h>

#include <algorithm>
#include <string>
#include <vector>

vtkObjectFactoryNewMacro(vtkLumoraInteractorStyle);

namespace
{
const int PageSlices = 10;
const double ZoomPerNotch = 1.2;
const double PixelsPerScalarRange = 1024.0;

// Null without a logic, without a background volume, or when the background is not a scalar
// volume; callers treat these cases alike.
vtkSCNXScalarVolumeNode* Background(vtkLumoraSliceLogic* logic)
{
  return logic ? vtkSCNXScalarVolumeNode::SafeDownCast(logic->GetBackgroundVolumeNode())
               : nullptr;
}

vtkSCNXScalarVolumeDisplayNode* BackgroundDisplay(vtkLumoraSliceLogic* logic)
{
  vtkSCNXScalarVolumeNode* volume = Background(logic);
  return volume ? volume->GetScalarVolumeDisplayNode() : nullptr;
}
}

const std::vector<vtkLumoraInteractorStyle::Binding>& vtkLumoraInteractorStyle::GetBindings()
{
  // Built once, on the first call. The handlers do not consult this table: OnKeyPress and Wheel
  // compare symbols and modifiers themselves, so a changed key has to be changed both there and
  // here.
  static const std::vector<Binding> bindings = {
    { {}, "Left click", "what the shown module does with a point (a target, an entry point, ...)" },
    { {}, "Mouse wheel", "the next or previous slice, one voxel of the volume apart" },
    { { "Up", "Down" }, "Up / Down", "the next or previous slice, as the wheel" },
    { { "Prior", "Next" }, "Page Up / Page Down", "ten slices on or back" },
    { {}, "Right drag", "window (left-right) and level (up-down)" },
    { {}, "Middle drag", "pan: the picture follows the pointer" },
    { {}, "Ctrl + wheel", "zoom in or out" },
    { { "1", "2", "3", "4", "5", "6", "7", "8", "9" }, "1 ... 9",
      "the window/level presets of the volume: on a CT abdomen, lung, bone, brain, automatic, "
      "then the file's own (View > Window/level lists them)" },
    { { "r" }, "r",
      "reset the view: the whole volume, fitted and centred; a slice beyond the volume goes to "
      "its middle slice" },
  };
  return bindings;
}

std::string vtkLumoraInteractorStyle::GetBindingsHelp()
{
  std::string help;
  for (const Binding& binding : GetBindings())
  {
    help += std::string(binding.Input) + ": " + binding.Effect + "\n";
  }
  return help;
}

// With HandleObservers on, VTK's event dispatch would raise an observed event instead of calling
// the On... handler, so scrolling or dragging would stop once a module observed that event.
vtkLumoraInteractorStyle::vtkLumoraInteractorStyle()
{
  // Our On... handlers raise the events themselves, with call data, and keep their own work.
  this->HandleObserversOff();
}

vtkLumoraInteractorStyle::~vtkLumoraInteractorStyle() = default;

void vtkLumoraInteractorStyle::SetSliceLogic(vtkLumoraSliceLogic* logic)
{
  if (this->SliceLogic != logic)
  {
    this->SliceLogic = logic;
    // A drag under way holds start values taken from the previous logic's view, so it ends here;
    // the button has to be pressed again to drag in the new view.
    this->Dragging = Drag::Idle;
    this->Modified();
  }
}

vtkLumoraSliceLogic* vtkLumoraInteractorStyle::GetSliceLogic()
{
  return this->SliceLogic;
}

double vtkLumoraInteractorStyle::GetSliceStep()
{
  return this->SliceLogic ? this->SliceLogic->GetSliceSpacing() : 1.0;
}

double vtkLumoraInteractorStyle::GetWindowLevelStep()
{
  vtkSCNXScalarVolumeNode* volume = Background(this->SliceLogic);
  vtkImageData* image = volume ? volume->GetImageData() : nullptr;
  if (!image)
  {
    return 1.0;
  }
  double range[2];
  image->GetScalarRange(range);
  // A scalar range of -1024 to 3071 gives 4095 / 1024, about 4 units per pixel. An image of one
  // constant value gives 0, which would make the drag do nothing, hence the fallback to 1.
  const double step = (range[1] - range[0]) / PixelsPerScalarRange;
  return step > 0.0 ? step : 1.0;
}

void vtkLumoraInteractorStyle::MoveSlice(int steps)
{
  if (!this->SliceLogic || steps == 0)
  {
    return;
  }
  const double current = this->SliceLogic->GetSliceOffset();
  double next = current + steps * this->GetSliceStep();
  double range[2];
  // With a range of 0 to 100 and a step of 1, going up from 99.5 stops at 100. From 120, going up
  // stays at 120 while going down gives 119. Without a range the move is not limited.
  if (this->SliceLogic->GetSliceOffsetRange(range))
  {
    // A plane already beyond the volume (put there by a module) may come back, never go on.
    next = steps > 0 ? std::min(next, std::max(range[1], current))
                     : std::max(next, std::min(range[0], current));
  }
  this->SliceLogic->SetSliceOffset(next);
}

void vtkLumoraInteractorStyle::OnLeftButtonDown()
{
  if (!this->Interactor)
  {
    return;
  }
  int position[2];
  this->Interactor->GetEventPosition(position);
  // The call data points to a local array, so an observer that needs the position later has to
  // copy it.
  this->InvokeEvent(vtkCommand::LeftButtonPressEvent, position);
}

void vtkLumoraInteractorStyle::OnRightButtonDown()
{
  vtkSCNXScalarVolumeDisplayNode* display = BackgroundDisplay(this->SliceLogic);
  if (!this->Interactor || !display)
  {
    return;
  }
  this->Interactor->GetEventPosition(this->DragStart);
  this->StartWindowLevel[0] = display->GetWindow();
  this->StartWindowLevel[1] = display->GetLevel();
  // Fixed at the press, so the drag keeps one scale from start to end.
  this->DragStep = this->GetWindowLevelStep();
  this->Dragging = Drag::WindowLevel;
}

void vtkLumoraInteractorStyle::OnRightButtonUp()
{
  // Only a window/level drag ends here; if a middle press has since switched the mode to pan, the
  // pan goes on.
  if (this->Dragging == Drag::WindowLevel)
  {
    this->Dragging = Drag::Idle;
  }
}

void vtkLumoraInteractorStyle::OnMiddleButtonDown()
{
  if (!this->Interactor || !this->SliceLogic)
  {
    return;
  }
  this->Interactor->GetEventPosition(this->LastPosition);
  this->Dragging = Drag::Pan;
}

void vtkLumoraInteractorStyle::OnMiddleButtonUp()
{
  if (this->Dragging == Drag::Pan)
  {
    this->Dragging = Drag::Idle;
  }
}

void vtkLumoraInteractorStyle::OnMouseMove()
{
  if (!this->Interactor)
  {
    return;
  }
  int position[2];
  this->Interactor->GetEventPosition(position);
  if (this->Dragging == Drag::WindowLevel)
  {
    this->DragWindowLevel(position);
  }
  else if (this->Dragging == Drag::Pan)
  {
    this->DragPan(position);
  }
  // Raised after the drag has been applied, so observers find the view already updated; it is
  // raised during drags as well.
  this->InvokeEvent(vtkCommand::MouseMoveEvent, position);
}

void vtkLumoraInteractorStyle::DragWindowLevel(const int position[2])
{
  vtkSCNXScalarVolumeDisplayNode* display = BackgroundDisplay(this->SliceLogic);
  if (!display)
  {
    this->Dragging = Drag::Idle;
    return;
  }
  // Computed from the press position rather than the last move, so returning the pointer there
  // restores the starting values. From window 400 and level 40 with a step of 4, moving 10 pixels
  // right and 5 up gives 440 and 60.
  const double window =
    this->StartWindowLevel[0] + (position[0] - this->DragStart[0]) * this->DragStep;
  const double level =
    this->StartWindowLevel[1] + (position[1] - this->DragStart[1]) * this->DragStep;
  display->SetAutoWindowLevel(0);
  display->SetWindowLevel(window, level);
}

void vtkLumoraInteractorStyle::DragPan(const int position[2])
{
  if (!this->SliceLogic)
  {
    this->Dragging = Drag::Idle;
    return;
  }
  vtkSCNXSliceNode* node = this->SliceLogic->GetSliceNode();
  // A field of view of 250 mm across 500 pixels is 0.5 mm per pixel, so moving the pointer 10
  // pixels right pans by -5 mm.
  const double mmPerPixel[2] = { node->GetFieldOfView()[0] / node->GetDimensions()[0],
    node->GetFieldOfView()[1] / node->GetDimensions()[1] };
  // The image follows the pointer: the view's centre moves the other way.
  const double dx = -(position[0] - this->LastPosition[0]) * mmPerPixel[0];
  const double dy = -(position[1] - this->LastPosition[1]) * mmPerPixel[1];
  // PanBy takes a shift relative to the current view; without this update each move would add the
  // earlier distance again.
  this->LastPosition[0] = position[0];
  this->LastPosition[1] = position[1];
  this->SliceLogic->PanBy(dx, dy);
}

void vtkLumoraInteractorStyle::OnKeyPress()
{
  if (!this->Interactor)
  {
    return;
  }
  const char* key = this->Interactor->GetKeySym();
  // A missing key symbol becomes an empty string: the event is still raised, but no branch below
  // matches.
  const std::string symbol = key ? key : "";
  // An observer that takes the key (its command's abort flag set) leaves the view as it is.
  if (this->InvokeEvent(vtkCommand::KeyPressEvent, const_cast<char*>(symbol.c_str())))
  {
    return;
  }
  if (symbol == "Up" || symbol == "Down")
  {
    this->MoveSlice(symbol == "Up" ? 1 : -1);
  }
  else if (symbol == "Prior" || symbol == "Next")
  {
    this->MoveSlice(symbol == "Prior" ? PageSlices : -PageSlices);
  }
  else if (symbol == "r" && this->SliceLogic)
  {
    this->SliceLogic->FitSliceToBackground();
    // An empty plane is no view to go back to.
    double middle = 0.0;
    if (!this->SliceLogic->IsSliceOffsetInVolume(this->SliceLogic->GetSliceOffset()) &&
      this->SliceLogic->GetMiddleSliceOffset(middle))
    {
      this->SliceLogic->SetSliceOffset(middle);
    }
  }
  else if (symbol.size() == 1 && symbol[0] >= '1' && symbol[0] <= '9')
  {
    vtkSCNXScalarVolumeNode* volume = Background(this->SliceLogic);
    const std::vector<std::string> presets = vtkLumoraWindowLevelPresets::GetPresetNames(volume);
    // Key "1" is index 0. A digit beyond the list does nothing: with five presets, "7" gives index
    // 6 and is ignored.
    const size_t n = symbol[0] - '1';
    if (n < presets.size())
    {
      vtkLumoraWindowLevelPresets::Apply(presets[n].c_str(), volume);
    }
  }
}

void vtkLumoraInteractorStyle::Wheel(int notches)
{
  // With Ctrl held the wheel never scrolls, even when there is no slice logic to zoom.
  if (this->Interactor && this->Interactor->GetControlKey())
  {
    if (this->SliceLogic)
    {
      // The two factors are reciprocal, so a notch forward and a notch back cancel out.
      this->SliceLogic->ZoomBy(notches > 0 ? ZoomPerNotch : 1.0 / ZoomPerNotch);
    }
    return;
  }
  this->MoveSlice(notches);
}

void vtkLumoraInteractorStyle::OnMouseWheelForward()
{
  this->Wheel(1);
}

void vtkLumoraInteractorStyle::OnMouseWheelBackward()
{
  this->Wheel(-1);
}

void vtkLumoraInteractorStyle::OnChar() {}

void vtkLumoraInteractorStyle::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "SliceLogic: " << this->SliceLogic.GetPointer() << "\n";
}
