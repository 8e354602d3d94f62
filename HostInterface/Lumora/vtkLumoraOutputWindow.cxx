/*
 * Sends VTK's reports to the one vtkLumoraApplication, each override choosing the severity it
 * passes to LibraryMessage, while debug text bypasses the application.
 */
#include "vtkLumoraOutputWindow.h"

#include "vtkLumoraApplication.h"

#include <vtkLogger.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>

#include <iostream>

vtkObjectFactoryNewMacro(vtkLumoraOutputWindow);

void vtkLumoraOutputWindow::Install()
{
  vtkNew<vtkLumoraOutputWindow> window;
  // VTK takes its own reference here, so the window outlives the local vtkNew.
  vtkOutputWindow::SetInstance(window);
  vtkLogger::SetStderrVerbosity(vtkLogger::VERBOSITY_OFF);
}

void vtkLumoraOutputWindow::DisplayText(const char* text)
{
  vtkLumoraApplication::GetInstance()->LibraryMessage(vtkLumoraApplication::Information, text);
}

void vtkLumoraOutputWindow::DisplayErrorText(const char* text)
{
  vtkLumoraApplication::GetInstance()->LibraryMessage(vtkLumoraApplication::Error, text);
}

void vtkLumoraOutputWindow::DisplayWarningText(const char* text)
{
  vtkLumoraApplication::GetInstance()->LibraryMessage(vtkLumoraApplication::Warning, text);
}

void vtkLumoraOutputWindow::DisplayGenericWarningText(const char* text)
{
  this->DisplayWarningText(text);
}

void vtkLumoraOutputWindow::DisplayDebugText(const char* text)
{
  // A null text is replaced because streaming a null character pointer is undefined behaviour.
  std::cerr << (text ? text : "");
}

void vtkLumoraOutputWindow::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
