/// The overlay's slice picture: an RGBA unsigned-char image the size of the overlay, copied
/// into the frame one to one with its first pixel at the renderer's lower-left corner. Software
/// GL draws an image mapper's textured, blended quad pixel by pixel; a copy between buffers of
/// one format is a memory copy. The image is uploaded again only when it has changed since.
/// Add it to the renderer before anything drawn over it: it replaces the pixels it covers.
#ifndef vtkAcuvaneOverlayImage_h
#define vtkAcuvaneOverlayImage_h

#include <vtkProp.h>
#include <vtkSmartPointer.h>
#include <vtkTimeStamp.h>

class vtkImageData;
class vtkOpenGLFramebufferObject;
class vtkTextureObject;

class vtkAcuvaneOverlayImage : public vtkProp
{
public:
  static vtkAcuvaneOverlayImage* New();
  vtkTypeMacro(vtkAcuvaneOverlayImage, vtkProp);

  /// The picture: 2D, unsigned char, four components. Anything else draws nothing.
  void SetImage(vtkImageData* image);
  vtkImageData* GetImage();

  int RenderOpaqueGeometry(vtkViewport* viewport) override;
  void ReleaseGraphicsResources(vtkWindow* window) override;

  /// How many times the image went to the graphics memory (for tests).
  int GetNumberOfUploads() { return this->NumberOfUploads; }

protected:
  vtkAcuvaneOverlayImage();
  ~vtkAcuvaneOverlayImage() override;

private:
  vtkAcuvaneOverlayImage(const vtkAcuvaneOverlayImage&) = delete;
  void operator=(const vtkAcuvaneOverlayImage&) = delete;

  vtkSmartPointer<vtkImageData> Image;
  vtkSmartPointer<vtkTextureObject> Texture;
  vtkSmartPointer<vtkOpenGLFramebufferObject> Framebuffer;
  vtkTimeStamp UploadTime;
  int NumberOfUploads = 0;
};

#endif
