// acuvane-bare-overlay W H: the key-to-pixels benchmark's reference. The least a program does
// with VTK's stock pipeline and window between a key press in a view and a new overlay
// picture: a 512 x 512 view window whose key
// presses ("w", "q": 0.8 mm right or left) move one reslice straight to 8-bit grey through a
// window/level table of the oblique test slice (BenchSupport.h), drawn by an image mapper in a
// borderless W x H window at the right of a 1920-pixel primary monitor, as the overlay is.
// Prints "ready X Y WIDTH HEIGHT" (the view, root-window pixels) once both windows are drawn.
#include "BenchSupport.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSMPTools.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace
{
struct KeyHandler
{
  vtkRenderWindowInteractor* Interactor;
  vtkMatrix4x4* Axes;
  vtkRenderWindow* Overlay;
};

void KeyPressed(vtkObject*, unsigned long, void* data, void*)
{
  auto* handler = static_cast<KeyHandler*>(data);
  const char* key = handler->Interactor->GetKeySym();
  const double step = key && !std::strcmp(key, "w") ? 0.8 : key && !std::strcmp(key, "q") ? -0.8 : 0;
  if (step != 0.0)
  {
    handler->Axes->SetElement(0, 3, handler->Axes->GetElement(0, 3) + step);
    handler->Overlay->Render();
  }
}
}

int main(int argc, char* argv[])
{
  const int w = argc == 3 ? std::atoi(argv[1]) : 0;
  const int h = argc == 3 ? std::atoi(argv[2]) : 0;
  if (w <= 0 || h <= 0)
  {
    std::cerr << "usage: acuvane-bare-overlay WIDTH HEIGHT\n";
    return 2;
  }
  vtkSMPTools::Initialize(BenchThreads);

  vtkNew<vtkMatrix4x4> axes;
  GetBenchOverlayToIJK(w, h, false, axes);

  BenchBarePipeline bare(axes, w, h);
  vtkNew<vtkRenderWindow> overlay;
  overlay->SetBorders(0);
  overlay->SetMultiSamples(0);
  overlay->AddRenderer(bare.Renderer);
  overlay->SetPosition(1920, 0);
  overlay->SetSize(w, h);
  overlay->Render();

  int viewPosition[2] = { 100, 100 };
  vtkNew<vtkRenderer> viewRenderer;
  viewRenderer->SetBackground(0.2, 0.2, 0.2);
  vtkNew<vtkRenderWindow> view;
  view->SetMultiSamples(0);
  view->AddRenderer(viewRenderer);
  view->SetPosition(viewPosition);
  view->SetSize(512, 512);
  vtkNew<vtkRenderWindowInteractor> interactor;
  interactor->SetRenderWindow(view);
  // No interactor style: nothing but the key handler acts on the view's events.
  interactor->SetInteractorStyle(nullptr);
  interactor->Initialize();
  view->Render();
  KeyHandler handler{ interactor, axes, overlay };
  vtkNew<vtkCallbackCommand> onKey;
  onKey->SetCallback(&KeyPressed);
  onKey->SetClientData(&handler);
  interactor->AddObserver(vtkCommand::KeyPressEvent, onKey);

  std::cout << "ready " << viewPosition[0] << " " << viewPosition[1] << " 512 512" << std::endl;
  interactor->Start();
  return 0;
}
