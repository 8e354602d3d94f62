/// vtkKWObject is the base of everything in the widget kit: it knows its application (and so the
/// Tcl interpreter) and can run scripts in it. An object that needs Tk callbacks gets a Tcl
/// command of its own, bound to this C++ object, from `GetCallbackCommandName`; the command is
/// deleted with the object, so a late callback finds no command instead of a freed object.
///
/// The application is held by reference: an object keeps its interpreter alive.
#ifndef vtkKWObject_h
#define vtkKWObject_h

#include <vtkObject.h>
#include <vtkSmartPointer.h> // for the application reference

#include <string>
#include <vector>

class vtkKWApplication;
struct Tcl_Command_;
struct Tcl_Interp;
struct Tcl_Obj;

class vtkKWObject : public vtkObject
{
public:
  static vtkKWObject* New();
  vtkTypeMacro(vtkKWObject, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  virtual vtkKWApplication* GetApplication();
  virtual void SetApplication(vtkKWApplication* app);

  /// Runs a script built printf-like from our own generated names through the application.
  /// Returns the result (empty without an application or after an error).
  const char* Script(const char* format, ...) VTK_FORMAT_PRINTF(2, 3);

  /// The name of this object's script command (e.g. "vtkTemp3"), creating the command if needed.
  /// Null without an application.
  const char* GetTclName();

  /// Writes one line for each class from vtkKWObject down to this object's class: the class
  /// name and its revision text. A subclass that overrides it writes its base's lines first.
  virtual void CollectRevisions(ostream& os);

protected:
  vtkKWObject();
  ~vtkKWObject() override;

  /// Evaluates one command whose words are passed unparsed (see vtkKWApplication::EvalWords).
  int EvalWords(const std::vector<std::string>& words, std::string* result = nullptr,
                bool quiet = false);

  /// This object's callback command, created on first use; null without an interpreter.
  const char* GetCallbackCommandName();

  /// Deletes the callback command, so that Tk can no longer call into this object.
  void ReleaseCallbackCommand();

  /// Called when Tk runs the callback command; objv[0] is the command, objv[1] the subcommand
  /// word we put into the binding. A Tcl error result is set when the return value is not 0.
  virtual int HandleCallback(int objc, Tcl_Obj* const objv[]);

private:
  vtkKWObject(const vtkKWObject&) = delete;
  void operator=(const vtkKWObject&) = delete;

  static int CallbackProc(void* clientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
  static void CallbackDeleted(void* clientData);

  vtkSmartPointer<vtkKWApplication> Application;
  std::string CallbackCommandName;
  Tcl_Command_* CallbackCommand = nullptr;
  std::string TclName;
};

#endif
