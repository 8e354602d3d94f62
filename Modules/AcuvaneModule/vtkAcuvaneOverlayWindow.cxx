/*
 * Copies the finished frame from the display framebuffer to the window's own, pixel for pixel,
 * with the caller's framebuffer bindings saved before and restored after.
 */
#include "vtkAcuvaneOverlayWindow.h"

#include <vtkObjectFactory.h>
#include <vtkOpenGLFramebufferObject.h>
#include <vtkOpenGLState.h>
#include <vtk_glew.h>

vtkStandardNewMacro(vtkAcuvaneOverlayWindow);

void vtkAcuvaneOverlayWindow::BlitDisplayFramebuffersToHardware()
{
  vtkOpenGLState* state = this->GetState();
  state->PushFramebufferBindings();
  state->vtkglBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Double-buffered, the picture stays unseen in the back buffer until the buffers are swapped.
  state->vtkglDrawBuffer(this->DoubleBuffer ? GL_BACK_LEFT : GL_FRONT_LEFT);
  this->DisplayFramebuffer->Bind(GL_READ_FRAMEBUFFER);
  this->DisplayFramebuffer->ActivateReadBuffer(0);
  state->vtkglViewport(0, 0, this->Size[0], this->Size[1]);
  // The scissor box clips a blit too: a smaller one left by earlier drawing would cut the picture.
  state->vtkglScissor(0, 0, this->Size[0], this->Size[1]);
  state->vtkglBlitFramebuffer(0, 0, this->Size[0], this->Size[1], 0, 0, this->Size[0],
    this->Size[1], GL_COLOR_BUFFER_BIT, GL_NEAREST);
  state->PopFramebufferBindings();
}
