/*
 * Two static grabs fill the caller's image and report a failure as false with a message in
 * `error`. One reads a VTK render window through a window-to-image filter; the other renders the
 * slice viewers and leaves the Tk main window to vtkKWWindowImage. The class holds no state.
 */
#include "vtkLumoraScreenshot.h"

#include "vtkKWApplication.h"
#include "vtkKWWindowImage.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraSliceGUI.h"
#include "vtkLumoraSliceViewer.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindow.h>
#include <vtkWindowToImageFilter.h>

vtkObjectFactoryNewMacro(vtkLumoraScreenshot);

bool vtkLumoraScreenshot::GrabRenderWindow(vtkRenderWindow* window, vtkImageData* image,
  std::string& error)
{
  if (!window || !window->GetGenericWindowId())
  {
    error = "the render window is not open";
    return false;
  }
  window->Render();
  vtkNew<vtkWindowToImageFilter> grab;
  grab->SetInput(window);
  grab->SetInputBufferTypeToRGB();
  grab->ReadFrontBufferOff();
  grab->Update();
  // Copied deeply, as the filter is local and the caller's image must not share its output's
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
  // Rendered before the grab, so that the picture does not show an earlier slice.
  for (int i = 0; i < gui->GetNumberOfSliceGUIs(); ++i)
  {
    gui->GetNthSliceGUI(i)->GetSliceViewer()->Render();
  }
  return vtkKWWindowImage::Grab(app->GetMainInterp(), gui->GetMainWindowName(), image, error);
}

void vtkLumoraScreenshot::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
