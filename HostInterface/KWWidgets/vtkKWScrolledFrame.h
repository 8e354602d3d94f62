/// vtkKWScrolledFrame shows a frame, `GetFrame()`, through a canvas with a vertical scroll bar,
/// so that content taller than the window can be scrolled to. Create widgets in the inner frame
/// and pack them there; the scrolled range follows the inner frame's size, and the inner frame
/// is as wide as the canvas.
///
/// The canvas asks for the inner frame's width and for its height up to `MaximumHeight`. The
/// mouse wheel over any widget inside scrolls it (Tk's button 4 and 5 on X11), except over texts
/// and lists, which scroll themselves; windows that Tk does not manage, such as VTK views, keep
/// their own wheel.
#ifndef vtkKWScrolledFrame_h
#define vtkKWScrolledFrame_h

#include "vtkKWWidget.h"

#include <vtkSmartPointer.h> // for the canvas and the inner frame

class vtkKWCanvas;
class vtkKWFrame;

class vtkKWScrolledFrame : public vtkKWWidget
{
public:
  static vtkKWScrolledFrame* New();
  vtkTypeMacro(vtkKWScrolledFrame, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The frame that scrolls (owned), created with this widget.
  vtkKWFrame* GetFrame();

  ///@{
  /// The most height, in pixels, the canvas asks for; taller content scrolls. Default 600.
  void SetMaximumHeight(int pixels);
  vtkGetMacro(MaximumHeight, int);
  ///@}

  /// The Tk path of the canvas, for scrolling from scripts ("yview"); null before `Create`.
  const char* GetCanvasName();

protected:
  vtkKWScrolledFrame();
  ~vtkKWScrolledFrame() override;
  void CreateWidget() override;
  /// The inner frame's <Configure>.
  int HandleCallback(int objc, Tcl_Obj* const objv[]) override;

private:
  vtkKWScrolledFrame(const vtkKWScrolledFrame&) = delete;
  void operator=(const vtkKWScrolledFrame&) = delete;

  void FollowFrameSize();

  vtkSmartPointer<vtkKWCanvas> Canvas;
  vtkSmartPointer<vtkKWFrame> Frame;
  int MaximumHeight = 600;
};

#endif
