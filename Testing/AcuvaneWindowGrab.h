// Reads a VTK render window back, for tests that check what a window shows: renders it and
// copies its back buffer as RGB into a new image, in VTK's row order (first row at the bottom);
// and writes such an image as PNG for a person to look at.
#ifndef AcuvaneWindowGrab_h
#define AcuvaneWindowGrab_h

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <vtkRenderWindow.h>
#include <vtkSmartPointer.h>
#include <vtkWindowToImageFilter.h>

#include <string>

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

// False when the file cannot be written.
inline bool AcuvaneWritePNG(vtkImageData* image, const std::string& fileName)
{
  vtkNew<vtkPNGWriter> writer;
  writer->SetInputData(image);
  writer->SetFileName(fileName.c_str());
  writer->Write();
  return writer->GetErrorCode() == 0;
}

#endif
