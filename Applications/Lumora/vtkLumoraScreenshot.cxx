/*
 * Copies what a render window shows into an image and writes images as PNG files, with both steps
 * returning false and a reason in the error text when they fail.
 */
#include "vtkLumoraScreenshot.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPNGWriter.h>
#include <vtkRenderWindow.h>
#include <vtkWindowToImageFilter.h>
#include <vtksys/SystemTools.hxx>

vtkObjectFactoryNewMacro(vtkLumoraScreenshot);

bool vtkLumoraScreenshot::GrabRenderWindow(vtkRenderWindow* window, vtkImageData* image,
  std::string& error)
{
  if (!window || !window->GetGenericWindowId())
  {
    error = "the render window is not open";
    return false;
  }
  // The scene is drawn first so that the back buffer, which the filter is told to read, holds its
  // present state.
  window->Render();
  vtkNew<vtkWindowToImageFilter> grab;
  grab->SetInput(window);
  grab->SetInputBufferTypeToRGB();
  grab->ReadFrontBufferOff();
  grab->Update();
  // The deep copy gives the caller pixels of its own, as the filter ends with this function.
  image->DeepCopy(grab->GetOutput());
  return true;
}

bool vtkLumoraScreenshot::WritePNG(vtkImageData* image, const char* fileName, std::string& error)
{
  if (!fileName || !*fileName)
  {
    error = "no file name";
    return false;
  }
  const std::string folder = vtksys::SystemTools::GetFilenamePath(fileName);
  // A bare name such as "shot.png" has an empty folder part and skips this check.
  if (!folder.empty() && !vtksys::SystemTools::FileIsDirectory(folder))
  {
    error = "the folder " + folder + " does not exist";
    return false;
  }
  vtkNew<vtkPNGWriter> writer;
  writer->SetInputData(image);
  writer->SetFileName(fileName);
  writer->Write();
  if (writer->GetErrorCode() != 0)
  {
    error = std::string("cannot write ") + fileName;
    return false;
  }
  return true;
}

void vtkLumoraScreenshot::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
