/// vtkKWApplication owns the Tcl interpreter with Tk that every widget of the kit runs in, and the
/// registry of persistent settings. An application either creates its interpreter on first use
/// (Tcl_Init and Tk_Init, so a display is needed) or is handed one that already has Tk; only a
/// created interpreter is deleted with the application.
///
/// `Script` is printf-like and meant only for names we generate ourselves (widget paths, callback
/// commands): text from outside (labels, entry values, file names) must go through `EvalWords`,
/// which passes every word as its own Tcl_Obj and never re-parses it.
///
/// The registry is vtkKWRegistry's file at its default place, `$XDG_CONFIG_HOME/lumora/registry`,
/// else `~/.config/lumora/registry`; it is read on every lookup and rewritten atomically on every
/// change, so a new application object sees what an earlier one stored.
#ifndef vtkKWApplication_h
#define vtkKWApplication_h

#include <vtkNew.h> // for the registry
#include <vtkObject.h>

#include <cstdarg> // for va_list
#include <string>
#include <vector>

class vtkKWRegistry;
struct Tcl_Interp;

class vtkKWApplication : public vtkObject
{
public:
  static vtkKWApplication* New();
  vtkTypeMacro(vtkKWApplication, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The interpreter, created with Tk on first use unless one was handed over. Null when Tk could
  /// not be initialised (the error is reported).
  Tcl_Interp* GetMainInterp();

  /// Hands over an existing interpreter that already has Tk loaded; the application does not
  /// delete it. Only allowed before the application has an interpreter.
  void SetMainInterp(Tcl_Interp* interp);

  /// Formats a script from our own generated names and evaluates it at global level. Returns the
  /// interpreter result, or an empty string after an error (which is reported). The returned
  /// text lives until the next evaluation.
  const char* Script(const char* format, ...) VTK_FORMAT_PRINTF(2, 3);
  /// Evaluates a script that is already one text (its result as Script gives it).
  const char* EvalScript(const std::string& script);
  /// The text of a printf-style format and its arguments.
  static std::string FormatScript(const char* format, va_list arguments);

  /// Evaluates one command whose words are passed unparsed. Returns the Tcl code (TCL_OK is 0); an
  /// error is reported unless quiet is set. The result text goes to result when given.
  int EvalWords(const std::vector<std::string>& words, std::string* result = nullptr,
                bool quiet = false);

  /// Handles every pending Tk and timer event without waiting.
  void ProcessPendingEvents();

  ///@{
  /// Persistent settings. Keys are non-empty and hold no "=" or line break; values may hold any
  /// text. `GetRegistryValue` gives an empty string for a missing key. `SetRegistryValue` returns
  /// 1 when the file was written, 0 otherwise (reported).
  int SetRegistryValue(const char* key, const char* value);
  std::string GetRegistryValue(const char* key);
  int HasRegistryValue(const char* key);
  int DeleteRegistryValue(const char* key);
  static std::string GetRegistryFileName();
  ///@}

protected:
  vtkKWApplication();
  ~vtkKWApplication() override;

private:
  vtkKWApplication(const vtkKWApplication&) = delete;
  void operator=(const vtkKWApplication&) = delete;

  static void InterpDeleted(void* clientData, Tcl_Interp* interp);
  int InitializeKitScripts();

  Tcl_Interp* MainInterp = nullptr;
  bool OwnsInterp = false;
  bool InitializationFailed = false;
  std::string ScriptResult;
  vtkNew<vtkKWRegistry> Registry;
};

#endif
