/// vtkLumoraHostCommand is the `lumora` script command, for automation and acceptance tests:
///
///   lumora load FILE                       read a volume; returns the new node's ID
///   lumora node ID                         the script command of the scene node with that ID
///   lumora slice VIEW offset ?VALUE?       the view's slice offset (mm), set when VALUE is given
///   lumora slice VIEW widget               the Tk path of the view's drawing area
///   lumora slice VIEW pixel R A S          {X Y D}: the view pixel nearest to where the RAS point
///                                          is shown, and the point's distance D (mm) from the
///                                          plane along its normal
///   lumora interact VIEW click|move X Y    a left click or a mouse move at view pixel (X, Y)
///   lumora interact VIEW key SYMBOL        a key press ("Up", "a", ...)
///   lumora interact VIEW drag right|middle X0 Y0 X1 Y1
///                                          a drag with that button (window/level, pan)
///   lumora select SELECTOR NODEID          pick a node in the node selector with that caption
///                                          (or Tk path, or script command)
///   lumora widget WIDGET                   the script command of the kit widget
///   lumora widget WIDGET value             what it shows (entry text, check state, ...)
///   lumora widget WIDGET press             press a button, toggle a check button
///   lumora widget WIDGET type TEXT         type into an entry or a scale's entry (as Return)
///   lumora widget WIDGET check 0|1         set a check button by clicking it when it differs
///   lumora widget WIDGET pick LABEL        pick a menu button's entry
///   lumora widget WIDGET file FILE         answer a load/save button's dialog with FILE
///   lumora find CAPTION                    Tk paths of the widgets with that text or label
///   lumora module NAME                     {panel command} {logic command} of a module
///   lumora arrange CODE VIEW               vtkLumoraApplicationGUI::ArrangeSliceViews
///   lumora menu MENU ?CASCADE...? ENTRY ?ANSWER...?
///                                          pick a menu bar entry; its dialogs take the answers
///                                          (a file, a folder, a series) instead of showing
///   lumora snapshot main|VIEW|overlay FILE.png
///   lumora texts VIEW                      what the view writes over its picture, as a dict:
///                                          upperleft upperright lowerleft lowerright (corner
///                                          texts), top bottom left right (direction letters),
///                                          position (slice position), windowlevel
///   lumora messages                        the message log: {error|information|warning TEXT} ...
///   lumora tell information|warning|error TEXT
///                                          tell the operator: the status line and the log
///   lumora status                          the status line's text
///   lumora update                          handle pending events and renders
///
/// WIDGET is a Tk path or a kit widget's script command; the actions go through the widgets' own
/// user paths (vtkLumoraWidgetDriver), so they raise the events an operator's input raises.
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
class vtkRenderWindowInteractor;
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
  int Pixel(vtkLumoraSliceGUI* view, const std::vector<std::string>& words);
  int Interact(const std::vector<std::string>& words);
  int Drag(vtkRenderWindowInteractor* interactor, const std::vector<std::string>& words);
  int Select(const std::vector<std::string>& words);
  int Widget(const std::vector<std::string>& words);
  int Node(const std::vector<std::string>& words);
  int SetListResult(const std::vector<std::string>& items);
  int Module(const std::vector<std::string>& words);
  int Arrange(const std::vector<std::string>& words);
  int Menu(const std::vector<std::string>& words);
  int Snapshot(const std::vector<std::string>& words);
  int Texts(const std::vector<std::string>& words);
  int Messages();
  int Tell(const std::vector<std::string>& words);
  int Update();

  vtkWeakPointer<vtkLumoraHost> Host;
  Tcl_Interp* Interp = nullptr;
  Tcl_Command_* Token = nullptr;
};

#endif
