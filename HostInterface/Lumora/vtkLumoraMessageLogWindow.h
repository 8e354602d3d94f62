/// vtkLumoraMessageLogWindow is the window that lists every operator message of
/// vtkLumoraApplication, oldest first, one line each: the local time it was told, its kind and
/// its text ("14:02:07 Error: Cannot load ..."). It follows the log while it shows.
///
/// Contracts:
/// - Display (re)fills the text from the log and shows the window; each new message is added
///   while it shows. The texts are shown as written (no formatting markers).
/// - The window is a vtkKWTextWindow (owned), created under the application on first Display.
#ifndef vtkLumoraMessageLogWindow_h
#define vtkLumoraMessageLogWindow_h

#include "vtkKWObject.h"
#include "vtkLumoraApplication.h" // for Message

#include <vtkSmartPointer.h> // for the owned parts

#include <string>

class vtkCallbackCommand;
class vtkKWTextWindow;

class vtkLumoraMessageLogWindow : public vtkKWObject
{
public:
  static vtkLumoraMessageLogWindow* New();
  vtkTypeMacro(vtkLumoraMessageLogWindow, vtkKWObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// See the class comment.
  void Display();
  vtkKWTextWindow* GetWindow();

  /// One line of the log: "HH:MM:SS Kind: text", the time local.
  static std::string FormatMessage(const vtkLumoraApplication::Message& message);
  /// Every message of the log, one line each.
  static std::string FormatLog();

protected:
  vtkLumoraMessageLogWindow();
  ~vtkLumoraMessageLogWindow() override;

private:
  vtkLumoraMessageLogWindow(const vtkLumoraMessageLogWindow&) = delete;
  void operator=(const vtkLumoraMessageLogWindow&) = delete;

  static void MessageTold(vtkObject*, unsigned long, void* clientData, void*);

  vtkSmartPointer<vtkKWTextWindow> Window;
  vtkSmartPointer<vtkCallbackCommand> Command;
  unsigned long Tags[4] = { 0, 0, 0, 0 };
};

#endif
