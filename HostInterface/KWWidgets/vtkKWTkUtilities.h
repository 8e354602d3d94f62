/// vtkKWTkUtilities gathers the kit's helpers that work on the interpreter rather than on one
/// widget: timers that call a method of an object later, and calling a method of an object
/// through its script command, and asking the operator a yes-or-no question.
///
/// `CreateTimerHandler(app, ms, object, method)` schedules `after ms [list <object command>
/// <method>]` and returns the `after` id; the call runs once. Cancel it with
/// `CancelTimerHandler(app, id)`. An object that schedules calls must cancel them before it is
/// destroyed: deleting the object deletes its command, and a late call then fails (reported by
/// Tk as a background error) instead of reaching freed memory.
#ifndef vtkKWTkUtilities_h
#define vtkKWTkUtilities_h

#include <vtkObject.h>

#include <string>

class vtkKWApplication;

class vtkKWTkUtilities : public vtkObject
{
public:
  static vtkKWTkUtilities* New();
  vtkTypeMacro(vtkKWTkUtilities, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Schedules one call of `method` (no arguments) of `object` after `ms` milliseconds. Returns
  /// the timer id ("after#3"), empty on failure.
  static std::string CreateTimerHandler(vtkKWApplication* app, unsigned long ms,
                                        vtkObject* object, const char* method);

  /// Cancels a scheduled call; an unknown or already run id is ignored.
  static void CancelTimerHandler(vtkKWApplication* app, const char* id);

  /// The script command of an object (e.g. "vtkTemp3"); empty when it cannot have one.
  static std::string GetObjectCommand(vtkKWApplication* app, vtkObject* object);

  /// Calls `method` (no arguments) of `object` through its script command now. Returns 1 on
  /// success, with the result text in `result` when given; failures are reported.
  static int CallObjectMethod(vtkKWApplication* app, vtkObject* object,
                              const std::string& method, std::string* result = nullptr);

  /// Asks a yes-or-no question in Tk's modal message box (`tk_messageBox -type yesno`) and
  /// waits for the answer; true for "yes", false for "no" or when it cannot be asked. The texts
  /// are passed as words, never parsed. Scripts and tests answer without a window by defining
  /// their own `tk_messageBox`.
  static bool AskYesNo(vtkKWApplication* app, const char* title, const char* question);

protected:
  vtkKWTkUtilities() = default;
  ~vtkKWTkUtilities() override = default;

private:
  vtkKWTkUtilities(const vtkKWTkUtilities&) = delete;
  void operator=(const vtkKWTkUtilities&) = delete;
};

#endif
