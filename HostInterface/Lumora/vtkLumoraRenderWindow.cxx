/*
 * Puts VTK's finished frames on an X window as colour pixels, through a shared-memory image, an
 * off-screen pixmap or GL. Render first offers the frame to the composer, which writes straight
 * into the X image and may call RenderLayer for GL content; otherwise the superclass renders and
 * calls Frame, which reads the display framebuffer into that image. Both paths share one
 * FrameImage, which PrepareFrameImage rebuilds when the size or the way changes and PutFrameImage
 * sends to the server. A way that fails lowers Usable, so later frames start from what is left.
 * The image holds server resources, so it must be released while the display is still open.
 */
#include "vtkLumoraRenderWindow.h"

#include "vtkLumoraFrameComposer.h"

#include <vtkCommand.h>
#include <vtkObjectFactory.h>
#include <vtkOpenGLFramebufferObject.h>
#include <vtkOpenGLState.h>
#include <vtkUnsignedCharArray.h>
#include <vtk_glew.h>

#include <chrono>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#ifndef GL_PACK_INVERT_MESA
// Needs the GL_MESA_pack_invert extension: CreateFrameImage and RenderLayer check for it before
// any pixels are read with this parameter.
#define GL_PACK_INVERT_MESA 0x8758
#endif

vtkObjectFactoryNewMacro(vtkLumoraRenderWindow);

// What one size and one way need. Members stay null or zero until made, so ReleaseFrameImage can
// also clear up after a creation that stopped halfway.
struct vtkLumoraRenderWindow::FrameImage
{
  XImage* Image = nullptr;
  Presentation Way = ThroughGL;
  XShmSegmentInfo Segment = {};
  // Set only once the server has accepted the segment; ReleaseFrameImage sends XShmDetach only
  // then.
  bool Attached = false;
  Pixmap OffScreen = 0; // ThroughPixmap: where the frame is put before its one copy
  GC Context = nullptr;
  int Width = 0;
  int Height = 0;
};

namespace
{
// File-wide because an Xlib error handler gets no client data; AttachSharedMemory clears it just
// before it asks the server to attach.
bool AttachFailed = false;

// Stands in for Xlib's default handler, which would end the process on the error. Xlib ignores the
// return value.
int NoteAttachError(Display*, XErrorEvent*)
{
  AttachFailed = true;
  return 0;
}

// Asks by index, as core profiles require, and needs a current context. If the count query fails,
// count stays 0 and the answer is false.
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
  // The enum rises from ThroughGL (0) to ThroughSharedMemory (2), so the minimum obeys both the
  // caller's limit and what works here: a limit of 2 with Usable at ThroughPixmap (1) gives the
  // pixmap.
  if (std::min(this->BestPresentation, this->Usable) != ThroughGL && !this->AbortRender &&
    this->SwapBuffers && this->WindowId && this->DisplayId)
  {
    // The finished frame into the display framebuffer, nothing to the window system's buffers.
    const FrameBlitModes mode = this->FrameBlitMode;
    // The qualified call below skips the X class's Frame, which swaps the buffers. The mode is put
    // back afterwards because the GL fallback needs its blit.
    this->FrameBlitMode = NoBlit;
    this->vtkOpenGLRenderWindow::Frame();
    this->FrameBlitMode = mode;
    // A layer ends here, resolved in the display framebuffer for RenderLayer to read; it is
    // neither presented nor counted.
    if (this->Layer)
    {
      return;
    }
    this->LastPresentation = this->PresentImage();
  }
  // Also reached when PresentImage could not deliver: the superclass then runs its whole Frame,
  // this time with blit and swap.
  if (this->LastPresentation == ThroughGL)
  {
    this->Superclass::Frame();
    // Without a swap, or after an abort, nothing new reaches the screen, so nothing is counted.
    if (this->SwapBuffers && !this->AbortRender)
    {
      this->NoteFrameShown();
    }
  }
}

// PutFrameImage and the GL branch of Frame exclude each other for a given frame, so it is counted
// once.
void vtkLumoraRenderWindow::NoteFrameShown()
{
  ++this->FramesShown;
  this->LastFrameShownTime =
    std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool vtkLumoraRenderWindow::PrepareFrameImage()
{
  const int width = this->Size[0];
  const int height = this->Size[1];
  Presentation way = std::min(this->BestPresentation, this->Usable);
  if (way == ThroughGL)
  {
    return false;
  }
  // An image is kept from frame to frame while all three match. Going from 512 x 512 to 600 x 512
  // changes the width and makes a new one, as does a SetPresentation call that changes the way.
  if (!this->Image || this->Image->Width != width || this->Image->Height != height ||
    this->Image->Way != way)
  {
    this->ReleaseFrameImage();
    // A way that cannot be had on this window falls back to the next once and for all.
    while (!this->CreateFrameImage(width, height, way))
    {
      // A failed creation leaves a partly filled Image behind, which must go before the next way
      // is tried.
      this->ReleaseFrameImage();
      way = this->Usable = way == ThroughSharedMemory ? ThroughPixmap : ThroughGL;
      if (way == ThroughGL)
      {
        return false;
      }
    }
  }
  return true;
}

void vtkLumoraRenderWindow::PutFrameImage()
{
  FrameImage& frame = *this->Image;
  if (frame.Way == ThroughSharedMemory)
  {
    // The last argument asks for no completion event; the XSync below does the waiting instead.
    XShmPutImage(this->DisplayId, this->WindowId, frame.Context, frame.Image, 0, 0, 0, 0,
      frame.Width, frame.Height, False);
  }
  else
  {
    // Xlib splits a large image into many requests; the window sees only the one copy.
    XPutImage(this->DisplayId, frame.OffScreen, frame.Context, frame.Image, 0, 0, 0, 0,
      frame.Width, frame.Height);
    XCopyArea(this->DisplayId, frame.OffScreen, this->WindowId, frame.Context, 0, 0,
      frame.Width, frame.Height, 0, 0);
  }
  // The next frame writes into the same memory: the server must have copied this one.
  XSync(this->DisplayId, False);
  this->NoteFrameShown();
}

namespace
{
// The display framebuffer's pixels into `out` as BGRA, rows top first, `rowPixels` apart.
void ReadFramebuffer(vtkOpenGLRenderWindow* window, vtkOpenGLFramebufferObject* framebuffer,
  int width, int height, int rowPixels, void* out)
{
  // Binding through VTK's state object keeps its cached bindings in step with GL; the push and pop
  // must stay paired.
  vtkOpenGLState* state = window->GetState();
  state->PushReadFramebufferBinding();
  framebuffer->Bind(GL_READ_FRAMEBUFFER);
  framebuffer->ActivateReadBuffer(0);
  // VTK reads pixels expecting its own packing: restored after.
  GLint alignment = 1, rowLength = 0;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // Counted in pixels, not bytes: an image with 2048 bytes per line has rows of 512. At four bytes
  // a pixel, the alignment of 4 adds no padding.
  glPixelStorei(GL_PACK_ROW_LENGTH, rowPixels);
  // GL hands out the bottom row first; this makes glReadPixels write the top row first, as X
  // images expect, with no second pass to flip them.
  glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
  glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, out);
  glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
  glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  state->PopReadFramebufferBinding();
}
}

vtkLumoraRenderWindow::Presentation vtkLumoraRenderWindow::PresentImage()
{
  // ThroughGL tells Frame to present the frame itself. The division by 4 below is exact because
  // CreateFrameImage refuses any other line length.
  if (!this->DisplayFramebuffer || !this->PrepareFrameImage())
  {
    return ThroughGL;
  }
  XImage* image = this->Image->Image;
  ReadFramebuffer(this, this->DisplayFramebuffer, this->Size[0], this->Size[1],
    image->bytes_per_line / 4, image->data);
  this->PutFrameImage();
  return this->Image->Way;
}

// The composer writes the frame where the server reads it; GL runs only where it asks.
void vtkLumoraRenderWindow::Render()
{
  // Cleared before composing, so that pixels read while the frame is being made come from the
  // superclass and not from a half-written image.
  this->LastFrameComposed = false;
  // The first frame goes to the superclass. PrepareFrameImage stands last because it may allocate,
  // and its success guarantees the Image used below.
  if (this->Composer && !this->Layer && !this->NeverRendered && this->WindowId &&
    this->DisplayId && this->Mapped && this->Composer->CanCompose(this->Size[0], this->Size[1]) &&
    this->PrepareFrameImage())
  {
    this->InvokeEvent(vtkCommand::StartEvent, nullptr);
    XImage* image = this->Image->Image;
    if (this->Composer->ComposeFrame(this, reinterpret_cast<unsigned char*>(image->data),
          image->bytes_per_line, this->Size[0], this->Size[1]))
    {
      this->PutFrameImage();
      this->LastPresentation = this->Image->Way;
      this->LastFrameComposed = true;
      this->InvokeEvent(vtkCommand::EndEvent, nullptr);
      return;
    }
    // Closes the StartEvent when the composer gives up; the superclass then draws the frame from
    // the beginning.
    this->InvokeEvent(vtkCommand::EndEvent, nullptr);
  }
  this->Superclass::Render();
}

bool vtkLumoraRenderWindow::RenderLayer(unsigned char* bgra)
{
  // Layer marks a layer in progress, so a nested call is refused.
  if (this->Layer || !bgra)
  {
    return false;
  }
  // What vtkRenderWindow::Render does, without its events: for the window's observers this is
  // part of the one frame they see start and end.
  this->Layer = bgra;
  this->InRender = 1;
  this->Start();
  this->DoStereoRender();
  this->End();
  // With Layer set, Frame stops after resolving into the display framebuffer, so Layer may be
  // cleared only after this call.
  this->Frame();
  this->InRender = 0;
  this->Layer = nullptr;
  if (!this->DisplayFramebuffer || !HasGLExtension("GL_MESA_pack_invert"))
  {
    return false;
  }
  this->MakeCurrent();
  // Rows are packed tightly, so the caller's buffer must hold width x height x 4 bytes: 1,048,576
  // for 512 x 512.
  ReadFramebuffer(this, this->DisplayFramebuffer, this->Size[0], this->Size[1], this->Size[0], bgra);
  return true;
}

bool vtkLumoraRenderWindow::ReadComposedFrame(
  int x, int y, int x2, int y2, bool alpha, unsigned char* out)
{
  if (!this->LastFrameComposed || !this->Image)
  {
    return false;
  }
  const FrameImage& frame = *this->Image;
  // The corners may come in either order and both are included. A rectangle reaching outside the
  // image returns false, and the callers turn to the superclass.
  const int x0 = std::min(x, x2), x1 = std::max(x, x2);
  const int y0 = std::min(y, y2), y1 = std::max(y, y2);
  if (x0 < 0 || y0 < 0 || x1 >= frame.Width || y1 >= frame.Height)
  {
    return false;
  }
  const int components = alpha ? 4 : 3;
  // VTK's rows run from the bottom; the image's from the top.
  for (int row = y0; row <= y1; ++row)
  {
    // With a height of 512 and 2048 bytes per line, VTK's row 0 is image row 511, which starts at
    // byte 1,046,528.
    const auto* in = reinterpret_cast<const unsigned char*>(frame.Image->data) +
      static_cast<size_t>(frame.Height - 1 - row) * frame.Image->bytes_per_line + 4 * x0;
    for (int i = 0; i <= x1 - x0; ++i, in += 4, out += components)
    {
      // The image holds blue, green, red; VTK wants red, green, blue. The fourth byte is not
      // copied: alpha is given as opaque.
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      if (alpha)
      {
        out[3] = 255;
      }
    }
  }
  return true;
}

unsigned char* vtkLumoraRenderWindow::NewComposedPixels(int x, int y, int x2, int y2, bool alpha)
{
  if (!this->LastFrameComposed)
  {
    return nullptr;
  }
  // Both corners count, hence the + 1: from (0, 0) to (9, 4) in RGB takes 3 x 10 x 5 = 150 bytes.
  auto* pixels =
    new unsigned char[(alpha ? 4 : 3) * (std::abs(x2 - x) + 1) * (std::abs(y2 - y) + 1)];
  if (!this->ReadComposedFrame(x, y, x2, y2, alpha, pixels))
  {
    delete[] pixels;
    return nullptr;
  }
  return pixels;
}

bool vtkLumoraRenderWindow::ReadComposedFrame(
  int x, int y, int x2, int y2, bool alpha, vtkUnsignedCharArray* data)
{
  if (!this->LastFrameComposed)
  {
    return false;
  }
  // Sized before the rectangle is checked, so after a false return the array holds no valid pixels
  // until the superclass fills it.
  data->SetNumberOfComponents(alpha ? 4 : 3);
  data->SetNumberOfTuples(static_cast<vtkIdType>(std::abs(x2 - x) + 1) * (std::abs(y2 - y) + 1));
  return this->ReadComposedFrame(x, y, x2, y2, alpha, data->GetPointer(0));
}

unsigned char* vtkLumoraRenderWindow::GetPixelData(
  int x, int y, int x2, int y2, int front, int right)
{
  // front and right play no part for a composed frame: there is one image, with no back buffer or
  // second eye.
  unsigned char* composed = this->NewComposedPixels(x, y, x2, y2, false);
  return composed ? composed : this->Superclass::GetPixelData(x, y, x2, y2, front, right);
}

int vtkLumoraRenderWindow::GetPixelData(
  int x, int y, int x2, int y2, int front, vtkUnsignedCharArray* data, int right)
{
  return this->ReadComposedFrame(x, y, x2, y2, false, data)
    ? VTK_OK
    : this->Superclass::GetPixelData(x, y, x2, y2, front, data, right);
}

unsigned char* vtkLumoraRenderWindow::GetRGBACharPixelData(
  int x, int y, int x2, int y2, int front, int right)
{
  unsigned char* composed = this->NewComposedPixels(x, y, x2, y2, true);
  return composed ? composed : this->Superclass::GetRGBACharPixelData(x, y, x2, y2, front, right);
}

int vtkLumoraRenderWindow::GetRGBACharPixelData(
  int x, int y, int x2, int y2, int front, vtkUnsignedCharArray* data, int right)
{
  return this->ReadComposedFrame(x, y, x2, y2, true, data)
    ? VTK_OK
    : this->Superclass::GetRGBACharPixelData(x, y, x2, y2, front, data, right);
}

// 32-bit pixels, blue in the lowest byte (what GL_BGRA bytes are on a little-endian machine):
// in a segment the server could attach, or in this process's memory with a pixmap of the
// window's depth beside it.
bool vtkLumoraRenderWindow::CreateFrameImage(int width, int height, Presentation way)
{
  Display* display = this->DisplayId;
  XWindowAttributes attributes;
  // Refuses before anything is allocated. The byte order and TrueColor tests belong with the mask
  // test below: together they make X's pixels match GL_BGRA bytes.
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
    // No data yet: Xlib works out bytes_per_line first, and the buffer is sized from that.
    frame.Image = XCreateImage(
      display, attributes.visual, attributes.depth, ZPixmap, 0, nullptr, width, height, 32, 0);
  }
  // With these masks, least significant byte first, pixel 0x112233 lies in memory as 33 22 11 00:
  // blue, green, red, unused. The early returns from here on leave Image partly made for
  // PrepareFrameImage to release.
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
  // Made for the window, yet valid for the pixmap too, since both have the same depth and screen.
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
  // This process attaches before the segment is marked for removal, since a marked segment with no
  // attachment is destroyed at once. Linux still lets the server attach to it by id afterwards.
  void* memory = shmat(frame.Segment.shmid, nullptr, 0);
  // Marked for removal at once: it goes when both sides have detached, even after a crash.
  shmctl(frame.Segment.shmid, IPC_RMID, nullptr);
  if (memory == reinterpret_cast<void*>(-1))
  {
    // Keeps shmdt in ReleaseFrameImage from being given the -1 of a failed shmat.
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
  // May be called again at no cost: the destructor and DestroyWindow both come here.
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
    // Makes sure the server has handled the detach before this process lets go of the memory.
    XSync(display, False);
  }
  if (frame.Image)
  {
    if (frame.Way == ThroughSharedMemory)
    {
      // The shared memory is not the image's own: it goes with the segment.
      frame.Image->data = nullptr;
    }
    // Frees the pixel buffer along with the image in the pixmap case, where data came from malloc.
    XDestroyImage(frame.Image);
  }
  if (frame.Segment.shmaddr)
  {
    // With the server detached as well, this is the last attachment, and the marked segment
    // disappears.
    shmdt(frame.Segment.shmaddr);
  }
  this->Image.reset();
}

void vtkLumoraRenderWindow::DestroyWindow()
{
  // Goes first, while the window and display still exist. Until another image is made,
  // ReadComposedFrame finds none and returns false, even if the last frame was composed.
  this->ReleaseFrameImage();
  this->Superclass::DestroyWindow();
}

// The GL way's copy to the window: colour only, one to one, with no flip because both sides have
// the bottom row first.
void vtkLumoraRenderWindow::BlitDisplayFramebuffersToHardware()
{
  vtkOpenGLState* state = this->GetState();
  state->PushFramebufferBindings();
  state->vtkglBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  state->vtkglDrawBuffer(this->DoubleBuffer ? GL_BACK_LEFT : GL_FRONT_LEFT);
  this->DisplayFramebuffer->Bind(GL_READ_FRAMEBUFFER);
  this->DisplayFramebuffer->ActivateReadBuffer(0);
  state->vtkglViewport(0, 0, this->Size[0], this->Size[1]);
  // A scissor rectangle clips a blit, so a smaller one left over from drawing would cut the
  // picture.
  state->vtkglScissor(0, 0, this->Size[0], this->Size[1]);
  state->vtkglBlitFramebuffer(0, 0, this->Size[0], this->Size[1], 0, 0, this->Size[0],
    this->Size[1], GL_COLOR_BUFFER_BIT, GL_NEAREST);
  state->PopFramebufferBindings();
}
