/// vtkLumoraITKOutputWindow is ITK's output window for the host: ITK's warnings, errors and
/// texts become operator messages of vtkLumoraApplication, one plain line each, as
/// vtkLumoraOutputWindow does for VTK.
///
/// Contracts:
/// - Install makes an instance ITK's output window (ITK holds it); the program installs it
///   once at start-up.
/// - Errors become error messages, warnings warning messages, other text information; debug
///   text goes to standard error as it is.
#ifndef vtkLumoraITKOutputWindow_h
#define vtkLumoraITKOutputWindow_h

#include <itkObjectFactory.h> // for itkNewMacro
#include <itkOutputWindow.h>

class vtkLumoraITKOutputWindow : public itk::OutputWindow
{
public:
  ITK_DISALLOW_COPY_AND_MOVE(vtkLumoraITKOutputWindow);
  using Self = vtkLumoraITKOutputWindow;
  using Superclass = itk::OutputWindow;
  using Pointer = itk::SmartPointer<Self>;
  itkNewMacro(Self);
  itkTypeMacro(vtkLumoraITKOutputWindow, itk::OutputWindow);

  /// See the class comment.
  static void Install();

  void DisplayText(const char* text) override;
  void DisplayErrorText(const char* text) override;
  void DisplayWarningText(const char* text) override;
  void DisplayGenericOutputText(const char* text) override;
  void DisplayDebugText(const char* text) override;

protected:
  vtkLumoraITKOutputWindow() = default;
  ~vtkLumoraITKOutputWindow() override = default;
};

#endif
