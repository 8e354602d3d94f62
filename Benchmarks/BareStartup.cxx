// acuvane-bare-startup FILE: the start-up benchmark's reference. Reads the volume file with
// ITK alone, maps an empty 1024 x 768 window, draws it once and prints "ready".
#include <itkImage.h>
#include <itkImageFileReader.h>
#include <itkNrrdImageIOFactory.h>

#include "BenchSupport.h"

#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <iostream>

#include <unistd.h>

int main(int argc, char* argv[])
{
  if (argc != 2)
  {
    std::cerr << "usage: acuvane-bare-startup FILE\n";
    return 2;
  }
  itk::NrrdImageIOFactory::RegisterOneFactory();
  auto reader = itk::ImageFileReader<itk::Image<int16_t, 3>>::New();
  reader->SetFileName(argv[1]);
  try
  {
    reader->Update();
  }
  catch (const itk::ExceptionObject& e)
  {
    std::cerr << "acuvane-bare-startup: " << e.GetDescription() << "\n";
    return 1;
  }
  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkRenderWindow> window;
  window->SetMultiSamples(0);
  window->AddRenderer(renderer);
  window->SetSize(1024, 768);
  window->Render();
  std::cout << "ready" << std::endl;
  // Until the benchmark stops it, as the host waits.
  pause();
  return 0;
}
