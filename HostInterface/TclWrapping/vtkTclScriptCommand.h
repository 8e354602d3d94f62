/// An observer that runs a script in an interpreter, for "obj AddObserver <event> <script>".
///
/// The script runs at global level; the interpreter's result and error state are restored
/// afterwards, so an event raised during a script command does not change that command's result.
/// A failing script is reported as a VTK warning with its error information. The interpreter is
/// kept (Tcl_Preserve) as long as the observer lives; once it is deleted the script no longer runs.
#ifndef vtkTclScriptCommand_h
#define vtkTclScriptCommand_h

#include <vtkCommand.h>

#include <tcl.h>

#include <string>

class vtkTclScriptCommand : public vtkCommand
{
public:
  vtkTypeMacro(vtkTclScriptCommand, vtkCommand);
  static vtkTclScriptCommand* New();
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The script and the interpreter it runs in; a null interpreter disables the observer.
  void SetScript(Tcl_Interp* interp, const char* script);
  const char* GetScript() const { return this->Script.c_str(); }
  ///@}

  void Execute(vtkObject* caller, unsigned long eventId, void* callData) override;

protected:
  vtkTclScriptCommand() = default;
  ~vtkTclScriptCommand() override;

private:
  vtkTclScriptCommand(const vtkTclScriptCommand&) = delete;
  void operator=(const vtkTclScriptCommand&) = delete;

  void ReleaseInterp();

  Tcl_Interp* Interp = nullptr; // preserved, not owned
  std::string Script;
};

#endif
