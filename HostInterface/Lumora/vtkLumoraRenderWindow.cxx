#include "vtkLumoraRenderWindow.h"

#include <vtkObjectFactory.h>
#include <vtkOpenGLFramebufferObject.h>
#include <vtkOpenGLState.h>
#include <vtk_glew.h>

#include <chrono>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

#ifndef GL_PACK_INVERT_MESA
#define GL_PACK_INVERT_MESA 0x8758
#endif

vtkObjectFactoryNewMacro(vtkLumoraRenderWindow);

struct vtkLumoraRenderWindow::SharedImage
{
  XImage* Image = nullptr;
  XShmSegmentInfo Segment = {};
  GC Context = nullptr;
  int Width = 0;
  int Height = 0;
};

namespace
{
bool AttachFailed = false;

int NoteAttachError(Display*, XErrorEvent*)
{
  AttachFailed = true;
  return 0;
}

bool HasGLExtension(const char* name)
{
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i)
  {
    const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
    if (extension && std::strcmp(extension, name) == 0)
    {
      return true;
    }
  }
  return false;
}
}

vtkLumoraRenderWindow::vtkLumoraRenderWindow() = default;

vtkLumoraRenderWindow::~vtkLumoraRenderWindow()
{
  // Before the base class closes the display.
  this->ReleaseSharedImage();
}

void vtkLumoraRenderWindow::Frame()
{
  this->MakeCurrent();
  this->LastFrameShared = false;
  if (this->UseSharedMemory && !this->SharedUnusable && !this->AbortRender && this->SwapBuffers &&
    this->WindowId && this->DisplayId)
  {
    // The finished frame into the display framebuffer, nothing to the window system's buffers.
    const FrameBlitModes mode = this->FrameBlitMode;
    this->FrameBlitMode = NoBlit;
    this->vtkOpenGLRenderWindow::Frame();
    this->FrameBlitMode = mode;
    this->LastFrameShared = this->PresentShared();
  }
  if (!this->LastFrameShared)
  {
    this->Superclass::Frame();
  }
  if (this->SwapBuffers && !this->AbortRender)
  {
    ++this->FramesShown;
    this->LastFrameShownTime =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  }
}

bool vtkLumoraRenderWindow::PresentShared()
{
  if (!this->DisplayFramebuffer)
  {
    return false;
  }
  const int width = this->Size[0];
  const int height = this->Size[1];
  if (!this->Shared || this->Shared->Width != width || this->Shared->Height != height)
  {
    this->ReleaseSharedImage();
    if (!this->CreateSharedImage(width, height))
    {
      this->ReleaseSharedImage();
      this->SharedUnusable = true;
      return false;
    }
  }
  XImage* image = this->Shared->Image;
  vtkOpenGLState* state = this->GetState();
  state->PushReadFramebufferBinding();
  this->DisplayFramebuffer->Bind(GL_READ_FRAMEBUFFER);
  this->DisplayFramebuffer->ActivateReadBuffer(0);
  // VTK reads pixels expecting its own packing: restored after.
  GLint alignment = 1, rowLength = 0;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, image->bytes_per_line / 4);
  glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
  glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, image->data);
  glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
  glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  state->PopReadFramebufferBinding();
  XShmPutImage(this->DisplayId, this->WindowId, this->Shared->Context, image, 0, 0, 0, 0,
    width, height, False);
  // The next frame writes into the same memory: the server must have copied this one.
  XSync(this->DisplayId, False);
  return true;
}

// 32-bit pixels, blue in the lowest byte (what GL_BGRA bytes are on a little-endian machine),
// in a segment the server could attach.
bool vtkLumoraRenderWindow::CreateSharedImage(int width, int height)
{
  Display* display = this->DisplayId;
  XWindowAttributes attributes;
  if (width <= 0 || height <= 0 || !XShmQueryExtension(display) ||
    !HasGLExtension("GL_MESA_pack_invert") ||
    !XGetWindowAttributes(display, this->WindowId, &attributes) ||
    attributes.visual->c_class != TrueColor || ImageByteOrder(display) != LSBFirst)
  {
    return false;
  }
  this->Shared = std::make_unique<SharedImage>();
  SharedImage& shared = *this->Shared;
  shared.Image = XShmCreateImage(display, attributes.visual, attributes.depth, ZPixmap, nullptr,
    &shared.Segment, width, height);
  if (!shared.Image || shared.Image->bits_per_pixel != 32 ||
    shared.Image->red_mask != 0xff0000 || shared.Image->green_mask != 0xff00 ||
    shared.Image->blue_mask != 0xff || shared.Image->bytes_per_line % 4 != 0)
  {
    return false;
  }
  shared.Segment.shmid =
    shmget(IPC_PRIVATE, static_cast<size_t>(shared.Image->bytes_per_line) * height,
      IPC_CREAT | 0600);
  if (shared.Segment.shmid < 0)
  {
    return false;
  }
  void* memory = shmat(shared.Segment.shmid, nullptr, 0);
  // Marked for removal at once: it goes when both sides have detached, even after a crash.
  shmctl(shared.Segment.shmid, IPC_RMID, nullptr);
  if (memory == reinterpret_cast<void*>(-1))
  {
    shared.Segment.shmaddr = nullptr;
    return false;
  }
  shared.Segment.shmaddr = shared.Image->data = static_cast<char*>(memory);
  shared.Segment.readOnly = False;
  // A server that cannot attach (a remote one) answers with an error, not a status.
  XSync(display, False);
  AttachFailed = false;
  XErrorHandler previous = XSetErrorHandler(NoteAttachError);
  const Status attached = XShmAttach(display, &shared.Segment);
  XSync(display, False);
  XSetErrorHandler(previous);
  if (!attached || AttachFailed)
  {
    shared.Segment.shmid = -1;
    return false;
  }
  shared.Context = XCreateGC(display, this->WindowId, 0, nullptr);
  shared.Width = width;
  shared.Height = height;
  return true;
}

void vtkLumoraRenderWindow::ReleaseSharedImage()
{
  if (!this->Shared)
  {
    return;
  }
  SharedImage& shared = *this->Shared;
  Display* display = this->DisplayId;
  if (display && shared.Context)
  {
    XFreeGC(display, shared.Context);
  }
  if (display && shared.Width > 0)
  {
    XShmDetach(display, &shared.Segment);
    XSync(display, False);
  }
  if (shared.Image)
  {
    // The shared memory is not the image's own: it goes with the segment.
    shared.Image->data = nullptr;
    XDestroyImage(shared.Image);
  }
  if (shared.Segment.shmaddr)
  {
    shmdt(shared.Segment.shmaddr);
  }
  this->Shared.reset();
}

void vtkLumoraRenderWindow::DestroyWindow()
{
  this->ReleaseSharedImage();
  this->Superclass::DestroyWindow();
}

void vtkLumoraRenderWindow::BlitDisplayFramebuffersToHardware()
{
  vtkOpenGLState* state = this->GetState();
  state->PushFramebufferBindings();
  state->vtkglBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  state->vtkglDrawBuffer(this->DoubleBuffer ? GL_BACK_LEFT : GL_FRONT_LEFT);
  this->DisplayFramebuffer->Bind(GL_READ_FRAMEBUFFER);
  this->DisplayFramebuffer->ActivateReadBuffer(0);
  state->vtkglViewport(0, 0, this->Size[0], this->Size[1]);
  state->vtkglScissor(0, 0, this->Size[0], this->Size[1]);
  state->vtkglBlitFramebuffer(0, 0, this->Size[0], this->Size[1], 0, 0, this->Size[0],
    this->Size[1], GL_COLOR_BUFFER_BIT, GL_NEAREST);
  state->PopFramebufferBindings();
}
