/*
 * Reads a render window or the whole main window into an image, and encodes an image as PNG. Both
 * grabs render before they read, so the pixels show the current state. The grabs and the writer
 * are static, share no state and report failure by returning false with the reason in the error
 * string.
 */
#include "vtkLumoraScreenshot.h"

#include "vtkAtomicFileWriter.h"
#include "vtkKWApplication.h"
#include "vtkKWWindowImage.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraSliceGUI.h"
#include "vtkLumoraSliceViewer.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPNGWriter.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkUnsignedCharArray.h>
#include <vtkWindowToImageFilter.h>

vtkObjectFactoryNewMacro(vtkLumoraScreenshot);

bool vtkLumoraScreenshot::GrabRenderWindow(vtkRenderWindow* window, vtkImageData* image,
  std::string& error)
{
  // Without a window id no window has been made yet, and Render would open one just for the
  // picture.
  if (!window || !window->GetGenericWindowId())
  {
    error = "the render window is not open";
    return false;
  }
  window->Render();
  vtkNew<vtkWindowToImageFilter> grab;
  grab->SetInput(window);
  grab->SetInputBufferTypeToRGB();
  // Frames shown through shared memory by vtkLumoraRenderWindow do not pass through GL's front
  // buffer, so that buffer may not hold the picture.
  grab->ReadFrontBufferOff();
  grab->Update();
  // The filter and its output go when this function returns; the caller's image gets its own
  // pixels.
  image->DeepCopy(grab->GetOutput());
  return true;
}

bool vtkLumoraScreenshot::GrabMainWindow(
  vtkLumoraApplicationGUI* gui, vtkImageData* image, std::string& error)
{
  vtkKWApplication* app = gui ? gui->GetApplication() : nullptr;
  if (!app || !app->GetMainInterp())
  {
    error = "the main window is not open";
    return false;
  }
  for (int i = 0; i < gui->GetNumberOfSliceGUIs(); ++i)
  {
    gui->GetNthSliceGUI(i)->GetSliceViewer()->Render();
  }
  return vtkKWWindowImage::Grab(app->GetMainInterp(), gui->GetMainWindowName(), image, error);
}

bool vtkLumoraScreenshot::WritePNG(vtkImageData* image, const char* fileName, std::string& error)
{
  if (!fileName || !*fileName)
  {
    error = "no file name";
    return false;
  }
  if (!image || image->GetNumberOfPoints() == 0 || !image->GetPointData()->GetScalars())
  {
    error = std::string("no picture to save as ") + fileName;
    return false;
  }
  // Encoded in memory and saved in one step: the PNG writer, given the file, would truncate
  // the previous picture first and delete it when the disk fills.
  vtkNew<vtkPNGWriter> writer;
  writer->SetInputData(image);
  writer->WriteToMemoryOn();
  writer->Write();
  vtkUnsignedCharArray* bytes = writer->GetResult();
  // An empty result counts as a failure too, so that it cannot replace an existing picture.
  if (writer->GetErrorCode() != 0 || !bytes || bytes->GetNumberOfValues() == 0)
  {
    error = std::string("cannot encode the picture for ") + fileName;
    return false;
  }
  return vtkAtomicFileWriter::SaveBytes(fileName, bytes->GetPointer(0),
    static_cast<std::size_t>(bytes->GetNumberOfValues()), error);
}

void vtkLumoraScreenshot::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
