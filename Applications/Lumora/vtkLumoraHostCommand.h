/// vtkLumoraHostCommand is the `lumora` script command, for automation and acceptance tests:
///
///   lumora load FILE                       read a volume; returns the new node's ID
///   lumora slice VIEW offset ?VALUE?       the view's slice offset (mm), set when VALUE is given
///   lumora interact VIEW click|move X Y    a left click or a mouse move at view pixel (X, Y)
///   lumora interact VIEW key SYMBOL        a key press ("Up", "a", ...)
///   lumora select SELECTOR NODEID          pick a node in the node selector with that caption
///   lumora module NAME                     {panel command} {logic command} of a module
///   lumora arrange CODE VIEW               vtkLumoraApplicationGUI::ArrangeSliceViews
///   lumora snapshot main|VIEW|overlay FILE.png
///   lumora messages                        the message log: {error|information TEXT} ...
///   lumora update                          handle pending events and renders
///
/// View pixels count from the bottom-left corner, as the slice node's XY frame does. Interaction
/// goes through the view's interactor and so its style, exactly as a person's input would. Every
/// word arrives as its own Tcl_Obj; no argument is ever evaluated as script.
#ifndef vtkLumoraHostCommand_h
#define vtkLumoraHostCommand_h

#include <vtkObject.h>
#include <vtkWeakPointer.h> // for the host

#include <string>
#include <vector>

class vtkLumoraHost;
class vtkLumoraSliceGUI;
struct Tcl_Interp;
struct Tcl_Obj;
struct Tcl_Command_;

class vtkLumoraHostCommand : public vtkObject
{
public:
  static vtkLumoraHostCommand* New();
  vtkTypeMacro(vtkLumoraHostCommand, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The host the command drives; held weakly (the host owns this command).
  void SetHost(vtkLumoraHost* host);

  ///@{
  /// Creates the command `lumora` in the interpreter (once) / deletes it.
  void Register(Tcl_Interp* interp);
  void Unregister();
  ///@}

protected:
  vtkLumoraHostCommand() = default;
  ~vtkLumoraHostCommand() override;

private:
  vtkLumoraHostCommand(const vtkLumoraHostCommand&) = delete;
  void operator=(const vtkLumoraHostCommand&) = delete;

  static int Dispatch(void* clientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
  static void Deleted(void* clientData);
  int Run(const std::vector<std::string>& words);
  int Fail(const std::string& message);
  vtkLumoraSliceGUI* View(const std::string& name);

  int Load(const std::vector<std::string>& words);
  int Slice(const std::vector<std::string>& words);
  int Interact(const std::vector<std::string>& words);
  int Select(const std::vector<std::string>& words);
  int Module(const std::vector<std::string>& words);
  int Arrange(const std::vector<std::string>& words);
  int Snapshot(const std::vector<std::string>& words);
  int Messages();
  int Update();

  vtkWeakPointer<vtkLumoraHost> Host;
  Tcl_Interp* Interp = nullptr;
  Tcl_Command_* Token = nullptr;
};

#endif
