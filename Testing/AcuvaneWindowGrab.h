// Reads a VTK render window back, for tests that check what a window shows: renders it and
// copies its back buffer as RGB into a new image, in VTK's row order (first row at the bottom).
#ifndef AcuvaneWindowGrab_h
#define AcuvaneWindowGrab_h

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkSmartPointer.h>
#include <vtkWindowToImageFilter.h>

inline vtkSmartPointer<vtkImageData> AcuvaneGrabRenderWindow(vtkRenderWindow* window)
{
  window->Render();
  vtkNew<vtkWindowToImageFilter> grab;
  grab->SetInput(window);
  grab->SetInputBufferTypeToRGB();
  grab->ReadFrontBufferOff();
  grab->Update();
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->DeepCopy(grab->GetOutput());
  return image;
}

#endif
