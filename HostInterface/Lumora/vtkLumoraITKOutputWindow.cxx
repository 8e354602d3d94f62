// ITK before VTK and anything that may pull in X11 headers.
#include "vtkLumoraITKOutputWindow.h"

#include "vtkLumoraApplication.h"

#include <iostream>

void vtkLumoraITKOutputWindow::Install()
{
  // New returns a smart pointer that dies with this statement, so from then on the reference ITK
  // takes is what keeps the window alive.
  itk::OutputWindow::SetInstance(vtkLumoraITKOutputWindow::New());
}

void vtkLumoraITKOutputWindow::DisplayText(const char* text)
{
  vtkLumoraApplication::GetInstance()->LibraryMessage(vtkLumoraApplication::Information, text);
}

void vtkLumoraITKOutputWindow::DisplayErrorText(const char* text)
{
  vtkLumoraApplication::GetInstance()->LibraryMessage(vtkLumoraApplication::Error, text);
}

void vtkLumoraITKOutputWindow::DisplayWarningText(const char* text)
{
  vtkLumoraApplication::GetInstance()->LibraryMessage(vtkLumoraApplication::Warning, text);
}

// Generic output has no kind of its own, so it takes DisplayText's path and is told as
// information.
void vtkLumoraITKOutputWindow::DisplayGenericOutputText(const char* text)
{
  this->DisplayText(text);
}

void vtkLumoraITKOutputWindow::DisplayDebugText(const char* text)
{
  // Streaming a null character pointer is undefined, so null prints nothing.
  std::cerr << (text ? text : "");
}
