/// vtkLumoraOutputWindow is VTK's output window for the host: every error, warning and text VTK
/// reports becomes one operator message of vtkLumoraApplication (the status line, the message
/// log, one plain line on standard error), never the library's own output.
///
/// Contracts:
/// - Install makes an instance VTK's output window and turns VTK's logger's own printing to
///   standard error off (it would repeat each report with colour codes). The program installs
///   it once at start-up.
/// - Errors become error messages, warnings warning messages, plain text information; debug
///   text goes to standard error as it is (for developers, not the operator).
#ifndef vtkLumoraOutputWindow_h
#define vtkLumoraOutputWindow_h

#include <vtkOutputWindow.h>

class vtkLumoraOutputWindow : public vtkOutputWindow
{
public:
  static vtkLumoraOutputWindow* New();
  vtkTypeMacro(vtkLumoraOutputWindow, vtkOutputWindow);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// See the class comment.
  static void Install();

  void DisplayText(const char* text) override;
  void DisplayErrorText(const char* text) override;
  void DisplayWarningText(const char* text) override;
  void DisplayGenericWarningText(const char* text) override;
  void DisplayDebugText(const char* text) override;

protected:
  vtkLumoraOutputWindow() = default;
  ~vtkLumoraOutputWindow() override = default;

private:
  vtkLumoraOutputWindow(const vtkLumoraOutputWindow&) = delete;
  void operator=(const vtkLumoraOutputWindow&) = delete;
};

#endif
