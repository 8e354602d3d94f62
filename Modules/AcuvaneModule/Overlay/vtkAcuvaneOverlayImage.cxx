/*
 * Copies a picture from main memory into the frame without drawing geometry: its pixels are
 * uploaded to a texture, the texture is attached to a framebuffer object, and a blit reads from
 * there into the current draw framebuffer. Texture, framebuffer and upload time belong together:
 * they are set up at the first draw and again when the window or the image size changes. Drawing
 * needs the window's GL context to be current.
 */
#include "vtkAcuvaneOverlayImage.h"

#include <vtkImageData.h>
#include <vtkObjectFactory.h>
#include <vtkOpenGLFramebufferObject.h>
#include <vtkOpenGLRenderWindow.h>
#include <vtkOpenGLState.h>
#include <vtkRenderer.h>
#include <vtkTextureObject.h>
#include <vtk_glew.h>

#include <algorithm>

vtkObjectFactoryNewMacro(vtkAcuvaneOverlayImage);

vtkAcuvaneOverlayImage::vtkAcuvaneOverlayImage() = default;
vtkAcuvaneOverlayImage::~vtkAcuvaneOverlayImage() = default;

void vtkAcuvaneOverlayImage::SetImage(vtkImageData* image)
{
  if (this->Image != image)
  {
    this->Image = image;
    this->Modified();
  }
}

vtkImageData* vtkAcuvaneOverlayImage::GetImage()
{
  return this->Image;
}

int vtkAcuvaneOverlayImage::RenderOpaqueGeometry(vtkViewport* viewport)
{
  auto* renderer = vtkRenderer::SafeDownCast(viewport);
  auto* window =
    vtkOpenGLRenderWindow::SafeDownCast(renderer ? renderer->GetRenderWindow() : nullptr);
  vtkImageData* image = this->Image;
  // The upload reads width * height * 4 bytes straight from the scalar pointer, so another type,
  // component count or depth must not get past this test. Returning 0 reports that nothing was
  // drawn.
  if (!this->GetVisibility() || !window || !image ||
    image->GetScalarType() != VTK_UNSIGNED_CHAR || image->GetNumberOfScalarComponents() != 4 ||
    image->GetDimensions()[2] != 1 || !image->GetScalarPointer())
  {
    return 0;
  }
  const int width = image->GetDimensions()[0];
  const int height = image->GetDimensions()[1];

  if (!this->Texture || this->Texture->GetContext() != window ||
    static_cast<int>(this->Texture->GetWidth()) != width ||
    static_cast<int>(this->Texture->GetHeight()) != height)
  {
    this->ReleaseGraphicsResources(window);
    this->Texture = vtkSmartPointer<vtkTextureObject>::New();
    this->Texture->SetContext(window);
    this->Texture->Allocate2D(width, height, 4, VTK_UNSIGNED_CHAR);
    this->Framebuffer = vtkSmartPointer<vtkOpenGLFramebufferObject>::New();
    this->Framebuffer->SetContext(window);
    window->GetState()->PushReadFramebufferBinding();
    this->Framebuffer->Bind(GL_READ_FRAMEBUFFER);
    this->Framebuffer->AddColorAttachment(0, this->Texture);
    window->GetState()->PopReadFramebufferBinding();
    // A new time stamp is 0, older than a modified image, so the still empty texture is filled
    // just below even if the image itself has not changed.
    this->UploadTime = vtkTimeStamp();
  }
  if (image->GetMTime() > this->UploadTime)
  {
    this->Texture->Activate();
    // VTK uploads its own textures expecting its packing: restored after.
    GLint alignment = 1, rowLength = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row length 0 means rows follow each other at the image's width. Four bytes per pixel keep
    // each row a multiple of the alignment: 5 pixels are 20 bytes, without padding.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
      image->GetScalarPointer());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    this->Texture->Deactivate();
    this->UploadTime.Modified();
    ++this->NumberOfUploads;
  }

  // Clipped to the renderer: nothing outside it is touched.
  int size[2], origin[2];
  renderer->GetTiledSizeAndOrigin(&size[0], &size[1], &origin[0], &origin[1]);
  // Both rectangles of the blit get this size, so nothing is scaled: a 1000 pixel wide image in an
  // 800 pixel wide renderer shows its left 800 columns.
  const int w = std::min(width, size[0]);
  const int h = std::min(height, size[1]);
  vtkOpenGLState* state = window->GetState();
  state->PushReadFramebufferBinding();
  this->Framebuffer->Bind(GL_READ_FRAMEBUFFER);
  this->Framebuffer->ActivateReadBuffer(0);
  state->vtkglBlitFramebuffer(0, 0, w, h, origin[0], origin[1], origin[0] + w, origin[1] + h,
    GL_COLOR_BUFFER_BIT, GL_NEAREST);
  state->PopReadFramebufferBinding();
  return 1;
}

void vtkAcuvaneOverlayImage::ReleaseGraphicsResources(vtkWindow* window)
{
  // The framebuffer goes first because the texture is attached to it. The null pointers make the
  // next draw build both again.
  if (this->Framebuffer)
  {
    this->Framebuffer->ReleaseGraphicsResources(window);
    this->Framebuffer = nullptr;
  }
  if (this->Texture)
  {
    this->Texture->ReleaseGraphicsResources(window);
    this->Texture = nullptr;
  }
}
