#include "vtkLumoraRenderWidget.h"

#include "vtkKWApplication.h"
#include "vtkLumoraRenderWindow.h"

#include <vtkCamera.h>
#include <vtkCornerAnnotation.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkXRenderWindowInteractor.h>

#include <tcl.h>
#include <tk.h>

#include <X11/Xproto.h> // X_SetInputFocus

#include <algorithm>
#include <string>

vtkObjectFactoryNewMacro(vtkLumoraRenderWidget);

namespace
{
// The corner annotation fits its font by growing it one point at a time, each step rendering
// all eight texts, until a line would fill MaximumLineHeight of the view (or 100 points), and
// then shows at most MaximumFontSize. Short texts in a large view grew to 100 points at every
// fit, and FreeType's cache loads (decrypts) VTK's built-in font again for most new sizes. A
// line of twice the largest size shown stops the growth past the size that already
// gives MaximumFontSize, so the annotation draws as before (as it does down to 1.5 times).
const int AnnotationFontSizeShown = 14;
const double AnnotationLineLimit = 2.0 * AnnotationFontSizeShown;

void LimitAnnotationLineHeight(vtkCornerAnnotation* annotation, int viewHeight)
{
  if (viewHeight > 0)
  {
    annotation->SetMaximumLineHeight(std::min(1.0, AnnotationLineLimit / viewHeight));
  }
}

Tk_Window FindTkWindow(Tcl_Interp* interp, const char* name)
{
  if (!interp || !name || !Tk_MainWindow(interp))
  {
    return nullptr;
  }
  return Tk_NameToWindow(interp, name, Tk_MainWindow(interp));
}
}

vtkLumoraRenderWidget::vtkLumoraRenderWidget()
  : RenderWindow(vtkSmartPointer<vtkLumoraRenderWindow>::New())
  , Renderer(vtkSmartPointer<vtkRenderer>::New())
  , Interactor(vtkSmartPointer<vtkRenderWindowInteractor>::New())
  , CornerAnnotation(vtkSmartPointer<vtkCornerAnnotation>::New())
{
  // Multisampling costs much on software GL and a 2D view gains nothing from it.
  this->RenderWindow->SetMultiSamples(0);
  this->RenderWindow->AddRenderer(this->Renderer);
  this->Renderer->SetBackground(0.0, 0.0, 0.0);
  this->Renderer->GetActiveCamera()->ParallelProjectionOn();
  this->Renderer->AddViewProp(this->CornerAnnotation);
  this->CornerAnnotation->SetMaximumFontSize(AnnotationFontSizeShown);
  this->CornerAnnotation->SetMinimumFontSize(10);
  this->Interactor->SetRenderWindow(this->RenderWindow);
}

vtkLumoraRenderWidget::~vtkLumoraRenderWidget()
{
  if (this->RenderPending)
  {
    Tcl_CancelIdleCall(&vtkLumoraRenderWidget::IdleRender, this);
  }
  this->ReleaseWindow();
}

vtkRenderWindow* vtkLumoraRenderWidget::GetRenderWindow()
{
  return this->RenderWindow;
}

vtkRenderer* vtkLumoraRenderWidget::GetRenderer()
{
  return this->Renderer;
}

vtkRenderWindowInteractor* vtkLumoraRenderWidget::GetRenderWindowInteractor()
{
  return this->Interactor;
}

vtkCornerAnnotation* vtkLumoraRenderWidget::GetCornerAnnotation()
{
  return this->CornerAnnotation;
}

void vtkLumoraRenderWidget::ReleaseWindow()
{
  if (this->HandlerInstalled)
  {
    Tk_DeleteGenericHandler(&vtkLumoraRenderWidget::GenericHandler, this);
    this->HandlerInstalled = false;
  }
  if (this->WindowReady)
  {
    // The VTK window is a child of the Tk frame: it must go while the frame and the display
    // connection still exist.
    this->WindowReady = false;
    this->RenderWindow->Finalize();
    this->VTKWindowId = 0;
  }
}

void vtkLumoraRenderWidget::CreateWidget()
{
  const std::string width = std::to_string(this->RequestedSize[0]);
  const std::string height = std::to_string(this->RequestedSize[1]);
  if (!this->CreateTkWidget("frame", { "-width", width, "-height", height, "-background",
         "black", "-highlightthickness", "0", "-takefocus", "1" }))
  {
    return;
  }
  Tcl_Interp* interp = this->GetApplication()->GetMainInterp();
  Tk_Window tkwin = FindTkWindow(interp, this->GetWidgetName());
  if (!tkwin)
  {
    return;
  }
  Tk_MakeWindowExist(tkwin);
  this->RenderWindow->SetDisplayId(Tk_Display(tkwin));
  this->RenderWindow->SetParentId(reinterpret_cast<void*>(Tk_WindowId(tkwin)));
  this->RenderWindow->SetSize(this->RequestedSize[0], this->RequestedSize[1]);
  LimitAnnotationLineHeight(this->CornerAnnotation, this->RequestedSize[1]);
  this->Interactor->Initialize();
  this->VTKWindowId = reinterpret_cast<unsigned long>(this->RenderWindow->GetGenericWindowId());
  this->WindowReady = this->VTKWindowId != 0;
  Tk_CreateGenericHandler(&vtkLumoraRenderWidget::GenericHandler, this);
  this->HandlerInstalled = true;

  const char* name = this->GetWidgetName();
  const std::string callback = this->GetCallbackCommandName();
  this->EvalWords({ "bind", name, "<Configure>", callback + " configure %w %h" });
  this->EvalWords({ "bind", name, "<Destroy>", callback + " destroyed" });
  this->EvalWords({ "bind", name, "<KeyPress>", callback + " keypress %K %x %y" });
  this->EvalWords({ "bind", name, "<KeyRelease>", callback + " keyrelease %K %x %y" });
}

int vtkLumoraRenderWidget::HandleCallback(int objc, Tcl_Obj* const objv[])
{
  const std::string what = Tcl_GetString(objv[1]);
  if (what == "configure" && objc == 4)
  {
    int width = 0;
    int height = 0;
    if (Tcl_GetIntFromObj(nullptr, objv[2], &width) == TCL_OK &&
      Tcl_GetIntFromObj(nullptr, objv[3], &height) == TCL_OK)
    {
      this->Resize(width, height);
    }
  }
  else if (what == "destroyed")
  {
    this->ReleaseWindow();
  }
  else if ((what == "keypress" || what == "keyrelease") && objc == 5)
  {
    this->PassKey(objv, what == "keypress");
  }
  return 0;
}

void vtkLumoraRenderWidget::PassKey(Tcl_Obj* const objv[], bool press)
{
  int x = 0;
  int y = 0;
  Tcl_GetIntFromObj(nullptr, objv[3], &x);
  Tcl_GetIntFromObj(nullptr, objv[4], &y);
  const std::string key = Tcl_GetString(objv[2]);
  const char code = key.size() == 1 ? key[0] : 0;
  // Tk counts rows from the top, VTK from the bottom.
  this->Interactor->SetEventInformationFlipY(x, y, 0, 0, code, 0, key.c_str());
  if (press)
  {
    this->Interactor->KeyPressEvent();
    this->Interactor->CharEvent();
  }
  else
  {
    this->Interactor->KeyReleaseEvent();
  }
}

void vtkLumoraRenderWidget::Resize(int width, int height)
{
  if (width < 1 || height < 1 || !this->WindowReady)
  {
    return;
  }
  const int* current = this->RenderWindow->GetSize();
  if (current[0] == width && current[1] == height)
  {
    return;
  }
  this->Interactor->UpdateSize(width, height);
  LimitAnnotationLineHeight(this->CornerAnnotation, height);
  int size[2] = { width, height };
  this->InvokeEvent(vtkCommand::WindowResizeEvent, size);
  this->RequestRender();
}

void vtkLumoraRenderWidget::GetViewSize(int size[2])
{
  const int* current = this->RenderWindow->GetSize();
  size[0] = current[0];
  size[1] = current[1];
}

int vtkLumoraRenderWidget::GenericHandler(void* clientData, XEvent* event)
{
  auto* self = static_cast<vtkLumoraRenderWidget*>(clientData);
  if (!self->WindowReady || event->xany.window != self->VTKWindowId)
  {
    return 0;
  }
  if (event->type == ButtonPress)
  {
    // A click in the view gives it the keyboard, as for any Tk widget.
    self->SetFocus();
  }
  if (event->type == ConfigureNotify)
  {
    // The window's size is the Tk frame's, set by Resize; VTK's interactor would set it again
    // from a notice of an earlier resize still queued, leaving the window larger or smaller
    // than the frame, with its picture shifted against the pixels that are clicked.
    return 1;
  }
  if (event->type == Expose)
  {
    // The interactor would render at each exposure; mapping a window raises several, and a
    // render was often requested for the same moment.
    self->RequestRender();
    return 1;
  }
  // Observers may release the widget while the event runs.
  vtkSmartPointer<vtkLumoraRenderWidget> hold = self;
  // VTK's interactor takes the keyboard when the pointer enters its window; a window hidden
  // meanwhile (views arranged under the pointer) makes the server refuse, and an X error that
  // Tk does not expect ends the program. Tk ignores the refusal, as for its own focus requests.
  Tk_ErrorHandler focusRefused =
    Tk_CreateErrorHandler(event->xany.display, BadMatch, X_SetInputFocus, -1, nullptr, nullptr);
  static_cast<vtkXRenderWindowInteractor*>(self->Interactor.GetPointer())->DispatchEvent(event);
  Tk_DeleteErrorHandler(focusRefused);
  return 1;
}

void vtkLumoraRenderWidget::RequestRender()
{
  if (this->RenderPending || !this->WindowReady)
  {
    return;
  }
  this->RenderPending = true;
  if (this->Suspensions == 0)
  {
    Tcl_DoWhenIdle(&vtkLumoraRenderWidget::IdleRender, this);
  }
}

void vtkLumoraRenderWidget::SuspendRendering()
{
  if (this->Suspensions++ == 0 && this->RenderPending)
  {
    // Owed until the suspension ends.
    Tcl_CancelIdleCall(&vtkLumoraRenderWidget::IdleRender, this);
  }
}

void vtkLumoraRenderWidget::ResumeRendering()
{
  if (this->Suspensions == 0)
  {
    return;
  }
  if (--this->Suspensions == 0 && this->RenderPending)
  {
    Tcl_DoWhenIdle(&vtkLumoraRenderWidget::IdleRender, this);
  }
}

void vtkLumoraRenderWidget::IdleRender(void* clientData)
{
  auto* self = static_cast<vtkLumoraRenderWidget*>(clientData);
  self->RenderPending = false;
  self->Render();
}

void vtkLumoraRenderWidget::Render()
{
  if (this->WindowReady)
  {
    this->RenderWindow->Render();
  }
}

void vtkLumoraRenderWidget::SetFocus()
{
  if (this->IsCreated())
  {
    this->EvalWords({ "focus", this->GetWidgetName() }, nullptr, true);
  }
}

void vtkLumoraRenderWidget::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "RequestedSize: " << this->RequestedSize[0] << " x " << this->RequestedSize[1]
     << "\n";
  os << indent << "RenderPending: " << this->RenderPending << "\n";
  os << indent << "Suspensions: " << this->Suspensions << "\n";
}
