/// vtkLumoraRenderWidget is a VTK render window shown inside the Tk main window: a Tk frame whose
/// X window is the parent of the VTK window, with a renderer (parallel camera), a render window
/// interactor and a corner annotation. Tk's event loop serves the VTK window: X events for it are
/// handed to the interactor, keys typed while the frame has the Tk focus reach it too.
///
/// Contracts:
/// - The VTK window follows the frame's size; after a resize the widget raises
///   vtkCommand::WindowResizeEvent with the new size (int[2], pixels) as call data.
/// - RequestRender renders once when Tk is next idle, however often it is called before; Render
///   renders at once. An exposure of the window (shown, uncovered) requests a render, so that
///   the exposures and requests of one moment draw the picture once.
/// - While rendering is suspended, requests and exposures are owed instead of drawn (nothing
///   fits the annotation's font or runs the GL pipeline); the last ResumeRendering of as many as
///   SuspendRendering calls draws once when Tk is next idle if anything is owed. Render still
///   renders at once.
/// - The interactor is initialised but never started: Tk's loop is the only event loop.
/// - The camera is the caller's to set; the widget only makes it parallel.
#ifndef vtkLumoraRenderWidget_h
#define vtkLumoraRenderWidget_h

#include "vtkKWWidget.h"

#include <vtkSmartPointer.h> // for the owned VTK objects

class vtkCornerAnnotation;
class vtkRenderWindow;
class vtkRenderWindowInteractor;
class vtkRenderer;

class vtkLumoraRenderWidget : public vtkKWWidget
{
public:
  static vtkLumoraRenderWidget* New();
  vtkTypeMacro(vtkLumoraRenderWidget, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// Owned; exist from construction.
  vtkRenderWindow* GetRenderWindow();
  vtkRenderer* GetRenderer();
  vtkRenderWindowInteractor* GetRenderWindowInteractor();
  vtkCornerAnnotation* GetCornerAnnotation();
  ///@}

  ///@{
  /// Size of the frame before Tk lays it out, in pixels. Default 512 x 512; set before Create.
  vtkSetVector2Macro(RequestedSize, int);
  vtkGetVector2Macro(RequestedSize, int);
  ///@}

  /// The current size of the VTK window in pixels.
  void GetViewSize(int size[2]);

  /// Renders once when Tk is idle; nothing before the widget is created.
  void RequestRender();
  /// Renders now; nothing before the widget is created.
  void Render();
  /// 1 while a requested render has not run yet (also while it is owed to a suspension).
  int GetRenderPending() { return this->RenderPending ? 1 : 0; }

  ///@{
  /// See the class comment; suspensions nest. Not suspended by default.
  void SuspendRendering();
  void ResumeRendering();
  int GetRenderingSuspended() { return this->Suspensions > 0 ? 1 : 0; }
  ///@}

  /// Gives the keyboard focus to the view.
  void SetFocus();

protected:
  vtkLumoraRenderWidget();
  ~vtkLumoraRenderWidget() override;

  void CreateWidget() override;
  int HandleCallback(int objc, Tcl_Obj* const objv[]) override;

private:
  vtkLumoraRenderWidget(const vtkLumoraRenderWidget&) = delete;
  void operator=(const vtkLumoraRenderWidget&) = delete;

  static void IdleRender(void* clientData);
  static int GenericHandler(void* clientData, union _XEvent* event);
  void Resize(int width, int height);
  void ReleaseWindow();
  void PassKey(Tcl_Obj* const objv[], bool press);

  vtkSmartPointer<vtkRenderWindow> RenderWindow;
  vtkSmartPointer<vtkRenderer> Renderer;
  vtkSmartPointer<vtkRenderWindowInteractor> Interactor;
  vtkSmartPointer<vtkCornerAnnotation> CornerAnnotation;
  int RequestedSize[2] = { 512, 512 };
  unsigned long VTKWindowId = 0;
  bool HandlerInstalled = false;
  bool RenderPending = false;
  /// While positive, a pending render has no idle call scheduled: it waits for the last resume.
  int Suspensions = 0;
  bool WindowReady = false;
};

#endif
