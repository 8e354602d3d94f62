#include "vtkLumoraRenderWindow.h"

#include <vtkObjectFactory.h>
#include <vtkOpenGLFramebufferObject.h>
#include <vtkOpenGLState.h>
#include <vtk_glew.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#ifndef GL_PACK_INVERT_MESA
#define GL_PACK_INVERT_MESA 0x8758
#endif

vtkObjectFactoryNewMacro(vtkLumoraRenderWindow);

struct vtkLumoraRenderWindow::FrameImage
{
  XImage* Image = nullptr;
  Presentation Way = ThroughGL;
  XShmSegmentInfo Segment = {};
  bool Attached = false;
  Pixmap OffScreen = 0; // ThroughPixmap: where the frame is put before its one copy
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
  this->ReleaseFrameImage();
}

void vtkLumoraRenderWindow::Frame()
{
  this->MakeCurrent();
  this->LastPresentation = ThroughGL;
  if (std::min(this->BestPresentation, this->Usable) != ThroughGL && !this->AbortRender &&
    this->SwapBuffers && this->WindowId && this->DisplayId)
  {
    // The finished frame into the display framebuffer, nothing to the window system's buffers.
    const FrameBlitModes mode = this->FrameBlitMode;
    this->FrameBlitMode = NoBlit;
    this->vtkOpenGLRenderWindow::Frame();
    this->FrameBlitMode = mode;
    this->LastPresentation = this->PresentImage();
  }
  if (this->LastPresentation == ThroughGL)
  {
    this->Superclass::Frame();
  }
}

vtkLumoraRenderWindow::Presentation vtkLumoraRenderWindow::PresentImage()
{
  if (!this->DisplayFramebuffer)
  {
    return ThroughGL;
  }
  const int width = this->Size[0];
  const int height = this->Size[1];
  Presentation way = std::min(this->BestPresentation, this->Usable);
  if (!this->Image || this->Image->Width != width || this->Image->Height != height ||
    this->Image->Way != way)
  {
    this->ReleaseFrameImage();
    // A way that cannot be had on this window falls back to the next once and for all.
    while (!this->CreateFrameImage(width, height, way))
    {
      this->ReleaseFrameImage();
      way = this->Usable = way == ThroughSharedMemory ? ThroughPixmap : ThroughGL;
      if (way == ThroughGL)
      {
        return ThroughGL;
      }
    }
  }
  FrameImage& frame = *this->Image;
  XImage* image = frame.Image;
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
  if (frame.Way == ThroughSharedMemory)
  {
    XShmPutImage(this->DisplayId, this->WindowId, frame.Context, image, 0, 0, 0, 0, width,
      height, False);
  }
  else
  {
    // Xlib splits a large image into many requests; the window sees only the one copy.
    XPutImage(this->DisplayId, frame.OffScreen, frame.Context, image, 0, 0, 0, 0, width, height);
    XCopyArea(this->DisplayId, frame.OffScreen, this->WindowId, frame.Context, 0, 0, width,
      height, 0, 0);
  }
  // The next frame writes into the same memory: the server must have copied this one.
  XSync(this->DisplayId, False);
  return frame.Way;
}

// 32-bit pixels, blue in the lowest byte (what GL_BGRA bytes are on a little-endian machine):
// in a segment the server could attach, or in this process's memory with a pixmap of the
// window's depth beside it.
bool vtkLumoraRenderWindow::CreateFrameImage(int width, int height, Presentation way)
{
  Display* display = this->DisplayId;
  XWindowAttributes attributes;
  if (width <= 0 || height <= 0 || way == ThroughGL ||
    (way == ThroughSharedMemory && !XShmQueryExtension(display)) ||
    !HasGLExtension("GL_MESA_pack_invert") ||
    !XGetWindowAttributes(display, this->WindowId, &attributes) ||
    attributes.visual->c_class != TrueColor || ImageByteOrder(display) != LSBFirst)
  {
    return false;
  }
  this->Image = std::make_unique<FrameImage>();
  FrameImage& frame = *this->Image;
  frame.Way = way;
  if (way == ThroughSharedMemory)
  {
    frame.Image = XShmCreateImage(display, attributes.visual, attributes.depth, ZPixmap,
      nullptr, &frame.Segment, width, height);
  }
  else
  {
    frame.Image = XCreateImage(
      display, attributes.visual, attributes.depth, ZPixmap, 0, nullptr, width, height, 32, 0);
  }
  if (!frame.Image || frame.Image->bits_per_pixel != 32 ||
    frame.Image->red_mask != 0xff0000 || frame.Image->green_mask != 0xff00 ||
    frame.Image->blue_mask != 0xff || frame.Image->bytes_per_line % 4 != 0)
  {
    return false;
  }
  if (way == ThroughSharedMemory)
  {
    if (!this->AttachSharedMemory(height))
    {
      return false;
    }
  }
  else
  {
    // Freed by XDestroyImage.
    frame.Image->data = static_cast<char*>(
      std::malloc(static_cast<size_t>(frame.Image->bytes_per_line) * height));
    if (!frame.Image->data)
    {
      return false;
    }
    frame.OffScreen = XCreatePixmap(display, this->WindowId, width, height, attributes.depth);
  }
  frame.Context = XCreateGC(display, this->WindowId, 0, nullptr);
  frame.Width = width;
  frame.Height = height;
  return true;
}

bool vtkLumoraRenderWindow::AttachSharedMemory(int height)
{
  Display* display = this->DisplayId;
  FrameImage& frame = *this->Image;
  frame.Segment.shmid =
    shmget(IPC_PRIVATE, static_cast<size_t>(frame.Image->bytes_per_line) * height,
      IPC_CREAT | 0600);
  if (frame.Segment.shmid < 0)
  {
    return false;
  }
  void* memory = shmat(frame.Segment.shmid, nullptr, 0);
  // Marked for removal at once: it goes when both sides have detached, even after a crash.
  shmctl(frame.Segment.shmid, IPC_RMID, nullptr);
  if (memory == reinterpret_cast<void*>(-1))
  {
    frame.Segment.shmaddr = nullptr;
    return false;
  }
  frame.Segment.shmaddr = frame.Image->data = static_cast<char*>(memory);
  frame.Segment.readOnly = False;
  // A server that cannot attach (a remote one) answers with an error, not a status.
  XSync(display, False);
  AttachFailed = false;
  XErrorHandler previous = XSetErrorHandler(NoteAttachError);
  const Status attached = XShmAttach(display, &frame.Segment);
  XSync(display, False);
  XSetErrorHandler(previous);
  frame.Attached = attached && !AttachFailed;
  return frame.Attached;
}

void vtkLumoraRenderWindow::ReleaseFrameImage()
{
  if (!this->Image)
  {
    return;
  }
  FrameImage& frame = *this->Image;
  Display* display = this->DisplayId;
  if (display && frame.Context)
  {
    XFreeGC(display, frame.Context);
  }
  if (display && frame.OffScreen)
  {
    XFreePixmap(display, frame.OffScreen);
  }
  if (display && frame.Attached)
  {
    XShmDetach(display, &frame.Segment);
    XSync(display, False);
  }
  if (frame.Image)
  {
    if (frame.Way == ThroughSharedMemory)
    {
      // The shared memory is not the image's own: it goes with the segment.
      frame.Image->data = nullptr;
    }
    XDestroyImage(frame.Image);
  }
  if (frame.Segment.shmaddr)
  {
    shmdt(frame.Segment.shmaddr);
  }
  this->Image.reset();
}

void vtkLumoraRenderWindow::DestroyWindow()
{
  this->ReleaseFrameImage();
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
