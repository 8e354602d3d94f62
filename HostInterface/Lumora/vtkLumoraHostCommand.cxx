/*
 * Implements the `lumora` Tcl command, through which scripts drive the running host. Dispatch
 * turns the Tcl arguments into strings, Run picks a handler by the first word, and the handler
 * checks its words, calls into the host and leaves its answer in the interpreter's result. Errors
 * go through Fail, so a script can catch them and read the reason. Snapshot and Texts first call
 * Update, so that they see the effect of earlier commands. Register and Unregister bracket the
 * command's life, with Token telling whether Tcl still has it.
 */
#include "vtkLumoraHostCommand.h"

#include "vtkKWApplication.h"
#include "vtkKWWidget.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraHost.h"
#include "vtkLumoraMainMenu.h"
#include "vtkLumoraModuleGUI.h"
#include "vtkLumoraModuleLoader.h"
#include "vtkLumoraModuleLogic.h"
#include "vtkLumoraNodeSelectorWidget.h"
#include "vtkLumoraRenderWidget.h"
#include "vtkLumoraScreenshot.h"
#include "vtkSCNXPictureFile.h"
#include "vtkLumoraSliceAnnotation.h"
#include "vtkLumoraSliceGUI.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkLumoraSliceViewer.h"
#include "vtkLumoraWidgetDriver.h"
#include "vtkSCNXNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXSliceNode.h"
#include "vtkTclUtil.h"

#include <vtkCornerAnnotation.h>
#include <vtkImageData.h>
#include <vtkTextActor.h>
#include <vtkMatrix4x4.h> // the volume node holds one by value
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>

#include <tcl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <string>

vtkObjectFactoryNewMacro(vtkLumoraHostCommand);

namespace
{
const char* const Usage = "lumora load|node|slice|interact|select|widget|find|module|arrange|menu|"
                          "snapshot|texts|messages|tell|status|update ?arg ...?";

// A message kind in lower case, from the application's one list of kinds: "error", ...
std::string KindWord(vtkLumoraApplication::MessageKind kind)
{
  std::string word = vtkLumoraApplication::GetKindName(kind);
  // The character goes through unsigned char because std::tolower is undefined for negative
  // values.
  std::transform(word.begin(), word.end(), word.begin(),
    [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return word;
}

bool ToInt(const std::string& text, int& value)
{
  // Without an interpreter Tcl writes no message of its own, so callers word the error. Tcl's
  // integer forms are accepted, so 0x10 reads as 16; text such as 2.5 is refused.
  return Tcl_GetInt(nullptr, text.c_str(), &value) == TCL_OK;
}
}

vtkLumoraHostCommand::~vtkLumoraHostCommand()
{
  // Tcl holds this object as a plain pointer, so the command must go before the object does.
  this->Unregister();
}

void vtkLumoraHostCommand::SetHost(vtkLumoraHost* host)
{
  this->Host = host;
}

void vtkLumoraHostCommand::Register(Tcl_Interp* interp)
{
  // While a token is held, a second call changes nothing, even with another interpreter;
  // Unregister has to come first.
  if (this->Token || !interp)
  {
    return;
  }
  this->Interp = interp;
  // Tcl passes `this` back to Dispatch on each call, and to Deleted when the command goes,
  // whichever way that happens.
  this->Token = Tcl_CreateObjCommand(interp, "lumora", &vtkLumoraHostCommand::Dispatch, this,
    &vtkLumoraHostCommand::Deleted);
}

void vtkLumoraHostCommand::Unregister()
{
  if (this->Token && this->Interp)
  {
    Tcl_Command token = this->Token;
    // Tcl_DeleteCommandFromToken calls Deleted, so the token is copied and the member cleared
    // first. A second Unregister then finds nothing to delete.
    this->Token = nullptr;
    Tcl_DeleteCommandFromToken(this->Interp, token);
  }
}

void vtkLumoraHostCommand::Deleted(void* clientData)
{
  // A script can remove the command with `rename`, and deleting the interpreter removes it too.
  // Clearing the token here keeps Unregister from using one that Tcl has already freed.
  static_cast<vtkLumoraHostCommand*>(clientData)->Token = nullptr;
}

int vtkLumoraHostCommand::Dispatch(void* clientData, Tcl_Interp* interp, int objc,
  Tcl_Obj* const objv[])
{
  auto* self = static_cast<vtkLumoraHostCommand*>(clientData);
  std::vector<std::string> words;
  // Starts after the command's own name, so words[0] is the subcommand and the counts checked in
  // the handlers include it.
  for (int i = 1; i < objc; ++i)
  {
    words.emplace_back(Tcl_GetString(objv[i]));
  }
  // A result left by an earlier command must not be taken for the answer of a handler that sets
  // none.
  Tcl_ResetResult(interp);
  if (!self->Host)
  {
    return self->Fail("lumora: the host has shut down");
  }
  // Holds a reference while the command runs: should the script end the host meanwhile, this
  // object lasts until the call returns. It stands outside the try block so that the catch can
  // still call Fail.
  vtkSmartPointer<vtkLumoraHostCommand> hold = self;
  try
  {
    return self->Run(words);
  }
  catch (const std::exception& e)
  {
    // Tcl's C code cannot pass a C++ exception on, so it is turned into an ordinary script error
    // here.
    return self->Fail(std::string("lumora: ") + e.what());
  }
}

// Returns TCL_ERROR so that a handler can report and leave in one statement; the message is what a
// script's `catch` receives.
int vtkLumoraHostCommand::Fail(const std::string& message)
{
  Tcl_SetObjResult(this->Interp, Tcl_NewStringObj(message.c_str(), -1));
  return TCL_ERROR;
}

int vtkLumoraHostCommand::Run(const std::vector<std::string>& words)
{
  // A call without arguments gives an empty word, which matches no subcommand and ends in the
  // usage message. So do subcommands whose word count is tested here, such as `lumora status
  // extra`.
  const std::string what = words.empty() ? std::string() : words[0];
  if (what == "load")
  {
    return this->Load(words);
  }
  if (what == "slice")
  {
    return this->Slice(words);
  }
  if (what == "interact")
  {
    return this->Interact(words);
  }
  if (what == "select")
  {
    return this->Select(words);
  }
  if (what == "widget")
  {
    return this->Widget(words);
  }
  if (what == "find" && words.size() == 2)
  {
    return this->SetListResult(vtkLumoraWidgetDriver::FindByCaption(words[1]));
  }
  if (what == "node")
  {
    return this->Node(words);
  }
  if (what == "module")
  {
    return this->Module(words);
  }
  if (what == "arrange")
  {
    return this->Arrange(words);
  }
  if (what == "menu")
  {
    return this->Menu(words);
  }
  if (what == "snapshot")
  {
    return this->Snapshot(words);
  }
  if (what == "texts")
  {
    return this->Texts(words);
  }
  if (what == "messages" && words.size() == 1)
  {
    return this->Messages();
  }
  if (what == "tell")
  {
    return this->Tell(words);
  }
  if (what == "status" && words.size() == 1)
  {
    Tcl_SetObjResult(this->Interp,
      Tcl_NewStringObj(this->Host->GetApplicationGUI()->GetStatusText(), -1));
    return TCL_OK;
  }
  if (what == "update" && words.size() == 1)
  {
    return this->Update();
  }
  return this->Fail(std::string("usage: ") + Usage);
}

vtkLumoraSliceGUI* vtkLumoraHostCommand::View(const std::string& name)
{
  return this->Host->GetApplicationGUI()->GetMainSliceGUI(name.c_str());
}

int vtkLumoraHostCommand::Load(const std::vector<std::string>& words)
{
  if (words.size() != 2)
  {
    return this->Fail("usage: lumora load FILE");
  }
  vtkLumoraApplication* app = vtkLumoraApplication::GetInstance();
  // LoadVolume returns no reason, but a failure may have been told to the operator. If the number
  // of messages changed during the call, the last one becomes the script's error; otherwise a
  // general text names the file.
  const int before = app->GetNumberOfMessages();
  vtkSCNXScalarVolumeNode* volume = this->Host->LoadVolume(words[1].c_str());
  if (!volume)
  {
    const std::string reason = app->GetNumberOfMessages() != before
      ? app->GetLastMessageText()
      : "cannot load " + words[1];
    return this->Fail(reason);
  }
  // The answer is the node's ID, the form that `lumora node` and `lumora select` take.
  Tcl_SetObjResult(this->Interp, Tcl_NewStringObj(volume->GetID(), -1));
  return TCL_OK;
}

int vtkLumoraHostCommand::Slice(const std::vector<std::string>& words)
{
  // Three words read the offset and four set it.
  const bool offset = (words.size() == 3 || words.size() == 4) && words[2] == "offset";
  const bool widget = words.size() == 3 && words[2] == "widget";
  const bool pixel = words.size() == 6 && words[2] == "pixel";
  if (!offset && !widget && !pixel)
  {
    return this->Fail("usage: lumora slice VIEW offset ?VALUE?, VIEW widget, or VIEW pixel R A S");
  }
  vtkLumoraSliceGUI* view = this->View(words[1]);
  // Checked once for the three forms, since both the offset and the pixel form go through the
  // view's logic.
  if (!view || !view->GetLogic())
  {
    return this->Fail("lumora slice: no slice view named " + words[1]);
  }
  if (widget)
  {
    Tcl_SetObjResult(this->Interp,
      Tcl_NewStringObj(view->GetSliceViewer()->GetRenderWidget()->GetWidgetName(), -1));
    return TCL_OK;
  }
  if (pixel)
  {
    return this->Pixel(view, words);
  }
  if (words.size() == 4)
  {
    double value = 0.0;
    if (Tcl_GetDouble(nullptr, words[3].c_str(), &value) != TCL_OK)
    {
      return this->Fail("lumora slice: the offset must be a number, not " + words[3]);
    }
    view->GetLogic()->SetSliceOffset(value);
  }
  // Read back from the logic after setting, so the script gets the offset in force and not an echo
  // of what it typed.
  Tcl_SetObjResult(this->Interp, Tcl_NewDoubleObj(view->GetLogic()->GetSliceOffset()));
  return TCL_OK;
}

int vtkLumoraHostCommand::Pixel(vtkLumoraSliceGUI* view, const std::vector<std::string>& words)
{
  // The fourth component is 1 so that the matrix's translation applies to the point.
  double ras[4] = { 0.0, 0.0, 0.0, 1.0 };
  for (int i = 0; i < 3; ++i)
  {
    if (Tcl_GetDouble(nullptr, words[3 + i].c_str(), &ras[i]) != TCL_OK)
    {
      return this->Fail("lumora slice: R, A and S must be numbers, not " + words[3 + i]);
    }
  }
  vtkSCNXSliceNode* node = view->GetLogic()->GetSliceNode();
  vtkNew<vtkMatrix4x4> rasToXY;
  // The node's matrix leads from view pixels to RAS, and the opposite direction is needed. The
  // inverse goes into a local matrix, which leaves the node's own as it was.
  vtkMatrix4x4::Invert(node->GetXYToRAS(), rasToXY);
  double xy[4];
  rasToXY->MultiplyPoint(ras, xy);
  // The distance from the plane is the dot product of the slice normal, the third column of
  // SliceToRAS, with the point, less the slice offset. With normal (0, 0, 1) and offset 10, a
  // point at S = 12.5 gives 2.5; the sign tells the side.
  double fromPlane = -view->GetLogic()->GetSliceOffset();
  for (int i = 0; i < 3; ++i)
  {
    fromPlane += node->GetSliceToRAS()->GetElement(i, 2) * ras[i];
  }
  // Pixels are rounded to the nearest, so 99.6 becomes 100. They are not limited to the view: a
  // point outside it gives a negative number or one beyond its size.
  Tcl_Obj* result[3] = { Tcl_NewIntObj(static_cast<int>(std::lround(xy[0]))),
    Tcl_NewIntObj(static_cast<int>(std::lround(xy[1]))), Tcl_NewDoubleObj(fromPlane) };
  Tcl_SetObjResult(this->Interp, Tcl_NewListObj(3, result));
  return TCL_OK;
}

// Sends events through the view's own interactor, so its observers react as they would to the
// operator's mouse and keyboard.
int vtkLumoraHostCommand::Interact(const std::vector<std::string>& words)
{
  const bool pointer = words.size() == 5 && (words[2] == "click" || words[2] == "move");
  const bool key = words.size() == 4 && words[2] == "key";
  const bool drag =
    words.size() == 8 && words[2] == "drag" && (words[3] == "right" || words[3] == "middle");
  if (!pointer && !key && !drag)
  {
    return this->Fail("usage: lumora interact VIEW click|move X Y, VIEW key SYMBOL, or VIEW "
                      "drag right|middle X0 Y0 X1 Y1");
  }
  vtkLumoraSliceGUI* view = this->View(words[1]);
  if (!view)
  {
    return this->Fail("lumora interact: no slice view named " + words[1]);
  }
  vtkRenderWindowInteractor* interactor =
    view->GetSliceViewer()->GetRenderWidget()->GetRenderWindowInteractor();
  if (key)
  {
    const std::string& symbol = words[3];
    // A one-character symbol is its own character code, so "r" sends 'r'. Named keys such as
    // "Left" have no character and send 0.
    const char code = symbol.size() == 1 ? symbol[0] : 0;
    // A key carries no position of its own, so it acts where the last pointer event was; a script
    // moves the pointer first to choose the place.
    const int* position = interactor->GetEventPosition();
    interactor->SetEventInformation(position[0], position[1], 0, 0, code, 0, symbol.c_str());
    // Press, character and release come in the order of a real keystroke. VTK's interactor styles
    // take their shortcuts from the character event, so the press alone would not be enough.
    interactor->KeyPressEvent();
    interactor->CharEvent();
    interactor->KeyReleaseEvent();
    return TCL_OK;
  }
  if (drag)
  {
    return this->Drag(interactor, words);
  }
  int x = 0;
  int y = 0;
  if (!ToInt(words[3], x) || !ToInt(words[4], y))
  {
    return this->Fail("lumora interact: X and Y must be whole pixels");
  }
  // The position is stored first because the event calls below carry none. VTK counts y from the
  // bottom of the window.
  interactor->SetEventInformation(x, y, 0, 0, 0, 0, nullptr);
  if (words[2] == "click")
  {
    // A click gives the viewer the keyboard focus before the button goes down; a move leaves the
    // focus where it is.
    view->GetSliceViewer()->SetFocus();
    interactor->LeftButtonPressEvent();
    interactor->LeftButtonReleaseEvent();
  }
  else
  {
    interactor->MouseMoveEvent();
  }
  return TCL_OK;
}

int vtkLumoraHostCommand::Drag(
  vtkRenderWindowInteractor* interactor, const std::vector<std::string>& words)
{
  int from[2];
  int to[2];
  // The four numbers are read before any event is sent, so a bad one cannot leave a button
  // pressed.
  if (!ToInt(words[4], from[0]) || !ToInt(words[5], from[1]) || !ToInt(words[6], to[0]) ||
    !ToInt(words[7], to[1]))
  {
    return this->Fail("lumora interact: X and Y must be whole pixels");
  }
  const bool right = words[3] == "right";
  interactor->SetEventInformation(from[0], from[1], 0, 0, 0, 0, nullptr);
  right ? interactor->RightButtonPressEvent() : interactor->MiddleButtonPressEvent();
  // The pointer goes from start to end in a single move, so observers see no points between. The
  // release then happens at the end point.
  interactor->SetEventInformation(to[0], to[1], 0, 0, 0, 0, nullptr);
  interactor->MouseMoveEvent();
  right ? interactor->RightButtonReleaseEvent() : interactor->MiddleButtonReleaseEvent();
  return TCL_OK;
}

int vtkLumoraHostCommand::Select(const std::vector<std::string>& words)
{
  if (words.size() != 3)
  {
    return this->Fail("usage: lumora select SELECTOR NODEID");
  }
  // The word is tried as a selector's label first and as a widget second, so a label wins if both
  // would match.
  vtkLumoraNodeSelectorWidget* selector =
    vtkLumoraNodeSelectorWidget::FindSelectorByLabel(words[1].c_str());
  if (!selector)
  {
    // The cast gives null both for no widget and for a widget of another class, so one error below
    // covers the two.
    selector = vtkLumoraNodeSelectorWidget::SafeDownCast(
      vtkLumoraWidgetDriver::Find(this->Interp, words[1]));
  }
  if (!selector)
  {
    return this->Fail("lumora select: no node selector labelled " + words[1]);
  }
  vtkSCNXNode* node = nullptr;
  // An empty NODEID, written {} in a script, skips the lookup and picks no node.
  if (!words[2].empty())
  {
    // The lookup uses the selector's scene, not the host's; a selector without a scene finds no
    // node.
    vtkSCNXScene* scene = selector->GetSCNXScene();
    node = scene ? scene->GetNodeByID(words[2].c_str()) : nullptr;
    if (!node)
    {
      return this->Fail("lumora select: no node with ID " + words[2]);
    }
    // IsA also accepts subclasses of the selector's node class. The check comes before PickNode,
    // so a refused node leaves the selection unchanged.
    if (!node->IsA(selector->GetNodeClass()))
    {
      return this->Fail("lumora select: " + words[2] + " is not a " + selector->GetNodeClass());
    }
  }
  selector->PickNode(node);
  return TCL_OK;
}

// Finds the widget, then hands the action to vtkLumoraWidgetDriver. The driver's acting calls
// return an empty string on success and otherwise the reason, which becomes the script's error.
int vtkLumoraHostCommand::Widget(const std::vector<std::string>& words)
{
  const char* const usage = "usage: lumora widget WIDGET ?press|value|type TEXT|check 0|1|"
                            "pick LABEL|file FILE?";
  if (words.size() < 2 || words.size() > 4)
  {
    return this->Fail(usage);
  }
  vtkKWWidget* widget = vtkLumoraWidgetDriver::Find(this->Interp, words[1]);
  if (!widget)
  {
    return this->Fail("lumora widget: no widget " + words[1]);
  }
  const std::string action = words.size() > 2 ? words[2] : std::string();
  std::string refusal;
  if (action.empty())
  {
    // Without an action the result is the widget's Tcl object name, on which a script can call
    // methods directly.
    vtkTclGetObjectFromPointer(this->Interp, widget, "vtkKWWidget");
    return TCL_OK;
  }
  if (action == "value" && words.size() == 3)
  {
    Tcl_SetObjResult(
      this->Interp, Tcl_NewStringObj(vtkLumoraWidgetDriver::GetValue(widget).c_str(), -1));
    return TCL_OK;
  }
  // Filled inside the condition of the "check" branch, so a state that is not an integer falls
  // through to the usage message.
  int state = 0;
  if (action == "press" && words.size() == 3)
  {
    refusal = vtkLumoraWidgetDriver::Press(widget);
  }
  else if (action == "type" && words.size() == 4)
  {
    refusal = vtkLumoraWidgetDriver::Type(widget, words[3]);
  }
  else if (action == "check" && words.size() == 4 && ToInt(words[3], state))
  {
    refusal = vtkLumoraWidgetDriver::Check(widget, state);
  }
  else if (action == "pick" && words.size() == 4)
  {
    refusal = vtkLumoraWidgetDriver::Pick(widget, words[3]);
  }
  else if (action == "file" && words.size() == 4)
  {
    refusal = vtkLumoraWidgetDriver::ChooseFile(widget, words[3]);
  }
  else
  {
    return this->Fail(usage);
  }
  if (!refusal.empty())
  {
    return this->Fail("lumora widget: " + refusal);
  }
  // Clears whatever the action left in the result, so success returns an empty string.
  Tcl_ResetResult(this->Interp);
  return TCL_OK;
}

int vtkLumoraHostCommand::Node(const std::vector<std::string>& words)
{
  if (words.size() != 2)
  {
    return this->Fail("usage: lumora node ID");
  }
  vtkSCNXNode* node = this->Host->GetSCNXScene()->GetNodeByID(words[1].c_str());
  if (!node)
  {
    return this->Fail("lumora node: no node with ID " + words[1]);
  }
  // Leaves the node's Tcl object name as the result, for scripts that need more than this command
  // offers.
  vtkTclGetObjectFromPointer(this->Interp, node, "vtkSCNXNode");
  return TCL_OK;
}

int vtkLumoraHostCommand::SetListResult(const std::vector<std::string>& items)
{
  // Built as a Tcl list, so an item with spaces or braces stays one element.
  Tcl_Obj* result = Tcl_NewListObj(0, nullptr);
  for (const std::string& item : items)
  {
    Tcl_ListObjAppendElement(nullptr, result, Tcl_NewStringObj(item.c_str(), -1));
  }
  Tcl_SetObjResult(this->Interp, result);
  return TCL_OK;
}

// Answers with two elements, the GUI's object name and then the logic's. A part the module lacks
// is an empty string, so the positions hold.
int vtkLumoraHostCommand::Module(const std::vector<std::string>& words)
{
  if (words.size() != 2)
  {
    return this->Fail("usage: lumora module NAME");
  }
  vtkLumoraModuleLoader* loader = this->Host->GetModuleLoader();
  if (!loader->FindModule(words[1]))
  {
    return this->Fail("lumora module: no module named " + words[1]);
  }
  Tcl_Obj* result = Tcl_NewListObj(0, nullptr);
  vtkObject* objects[2] = { loader->GetModuleGUI(words[1]), loader->GetModuleLogic(words[1]) };
  const char* types[2] = { "vtkLumoraModuleGUI", "vtkLumoraModuleLogic" };
  for (int i = 0; i < 2; ++i)
  {
    std::string name;
    if (objects[i])
    {
      vtkTclGetObjectFromPointer(this->Interp, objects[i], types[i]);
      // Each object's name arrives in the interpreter's result, so it is copied out before the
      // next call overwrites it. The list itself becomes the result only after the loop.
      name = Tcl_GetStringResult(this->Interp);
    }
    Tcl_ListObjAppendElement(nullptr, result, Tcl_NewStringObj(name.c_str(), -1));
  }
  Tcl_SetObjResult(this->Interp, result);
  return TCL_OK;
}

int vtkLumoraHostCommand::Arrange(const std::vector<std::string>& words)
{
  int code = 0;
  if (words.size() != 3 || !ToInt(words[1], code))
  {
    return this->Fail("usage: lumora arrange CODE VIEW");
  }
  // The code is passed on unchecked; the application GUI decides whether it names an arrangement,
  // and 0 becomes the error.
  if (!this->Host->GetApplicationGUI()->ArrangeSliceViews(code, words[2].c_str()))
  {
    return this->Fail("lumora arrange: cannot arrange " + words[1] + " " + words[2]);
  }
  return TCL_OK;
}

int vtkLumoraHostCommand::Menu(const std::vector<std::string>& words)
{
  if (words.size() < 3)
  {
    return this->Fail("usage: lumora menu MENU ?CASCADE...? ENTRY ?ANSWER...?");
  }
  std::string error;
  // Cascades, entry and answers go over as one row of words, because only the menu can tell where
  // the path ends and the answers begin.
  if (!this->Host->GetMainMenu()->Choose(
        std::vector<std::string>(words.begin() + 1, words.end()), error))
  {
    return this->Fail("lumora menu: " + error);
  }
  return TCL_OK;
}

int vtkLumoraHostCommand::Snapshot(const std::vector<std::string>& words)
{
  if (words.size() != 3)
  {
    return this->Fail("usage: lumora snapshot main|VIEW|overlay FILE.png");
  }
  const std::string& which = words[1];
  vtkLumoraApplicationGUI* gui = this->Host->GetApplicationGUI();
  // Lets waiting redraws happen first, so the picture shows what the preceding commands did.
  this->Update();
  vtkNew<vtkImageData> image;
  std::string error;
  bool grabbed = false;
  // "main" and "overlay" are tested before the view names, so a view with either name could not be
  // reached here.
  if (which == "main")
  {
    grabbed = vtkLumoraScreenshot::GrabMainWindow(gui, image, error);
  }
  else if (which == "overlay")
  {
    vtkLumoraModuleGUI* module = gui->GetShownModuleGUI();
    vtkRenderWindow* overlay = module ? module->GetOverlayRenderWindow() : nullptr;
    if (!overlay)
    {
      return this->Fail("lumora snapshot: no module shows an overlay window");
    }
    grabbed = vtkLumoraScreenshot::GrabRenderWindow(overlay, image, error);
  }
  else if (vtkLumoraSliceGUI* view = this->View(which))
  {
    grabbed = vtkLumoraScreenshot::GrabRenderWindow(
      view->GetSliceViewer()->GetRenderWidget()->GetRenderWindow(), image, error);
  }
  else
  {
    return this->Fail("lumora snapshot: no window named " + which);
  }
  // A failed grab skips the writing. Both steps put their reason in the same string, so one
  // message serves either failure.
  if (!grabbed || !vtkSCNXPictureFile::WritePNG(image, words[2].c_str(), error))
  {
    return this->Fail("lumora snapshot: " + error);
  }
  Tcl_SetObjResult(this->Interp, Tcl_NewStringObj(words[2].c_str(), -1));
  return TCL_OK;
}

int vtkLumoraHostCommand::Texts(const std::vector<std::string>& words)
{
  if (words.size() != 2)
  {
    return this->Fail("usage: lumora texts VIEW");
  }
  vtkLumoraSliceGUI* view = this->View(words[1]);
  if (!view)
  {
    return this->Fail("lumora texts: no slice view named " + words[1]);
  }
  // Runs waiting events first, so the texts read below match the view after the preceding
  // commands.
  this->Update();
  vtkCornerAnnotation* corners = view->GetSliceViewer()->GetRenderWidget()->GetCornerAnnotation();
  vtkLumoraSliceAnnotation* annotation = view->GetSliceAnnotation();
  const std::pair<const char*, const char*> texts[] = {
    { "upperleft", corners->GetText(vtkCornerAnnotation::UpperLeft) },
    { "upperright", corners->GetText(vtkCornerAnnotation::UpperRight) },
    { "lowerleft", corners->GetText(vtkCornerAnnotation::LowerLeft) },
    { "lowerright", corners->GetText(vtkCornerAnnotation::LowerRight) },
    { "top", corners->GetText(vtkCornerAnnotation::UpperEdge) },
    { "bottom", corners->GetText(vtkCornerAnnotation::LowerEdge) },
    { "left", corners->GetText(vtkCornerAnnotation::LeftEdge) },
    { "right", corners->GetText(vtkCornerAnnotation::RightEdge) },
    { "position", annotation->GetSlicePositionActor()->GetInput() },
    { "windowlevel", annotation->GetWindowLevelActor()->GetInput() },
  };
  // Names and texts alternate in one flat list, which a script can read with `array set` or as a
  // dict.
  Tcl_Obj* result = Tcl_NewListObj(0, nullptr);
  for (const auto& text : texts)
  {
    Tcl_ListObjAppendElement(nullptr, result, Tcl_NewStringObj(text.first, -1));
    // A place without text still gets an empty element; leaving it out would shift the pairs that
    // follow.
    Tcl_ListObjAppendElement(nullptr, result, Tcl_NewStringObj(text.second ? text.second : "", -1));
  }
  Tcl_SetObjResult(this->Interp, result);
  return TCL_OK;
}

// Each message becomes a pair of its kind and its text, in the application's own numbering from 0.
int vtkLumoraHostCommand::Messages()
{
  vtkLumoraApplication* app = vtkLumoraApplication::GetInstance();
  Tcl_Obj* result = Tcl_NewListObj(0, nullptr);
  for (int i = 0; i < app->GetNumberOfMessages(); ++i)
  {
    const vtkLumoraApplication::Message message = app->GetNthMessage(i);
    const std::string kind = KindWord(message.Kind);
    Tcl_Obj* pair[2] = { Tcl_NewStringObj(kind.c_str(), -1),
      Tcl_NewStringObj(message.Text.c_str(), -1) };
    Tcl_ListObjAppendElement(nullptr, result, Tcl_NewListObj(2, pair));
  }
  Tcl_SetObjResult(this->Interp, result);
  return TCL_OK;
}

int vtkLumoraHostCommand::Tell(const std::vector<std::string>& words)
{
  using App = vtkLumoraApplication;
  // Pairs each kind with the method that tells it, so another kind needs only another row here and
  // its word in the usage text.
  const std::pair<App::MessageKind, void (App::*)(const char*)> tellers[] = {
    { App::Information, &App::InformationMessage }, { App::Warning, &App::WarningMessage },
    { App::Error, &App::ErrorMessage } };
  for (const auto& teller : tellers)
  {
    // Compares with KindWord, the same words `lumora messages` answers with, so a kind read there
    // can be used here. A wrong count or kind matches no row and ends in the usage message.
    if (words.size() == 3 && words[1] == KindWord(teller.first))
    {
      (App::GetInstance()->*teller.second)(words[2].c_str());
      return TCL_OK;
    }
  }
  return this->Fail("usage: lumora tell information|warning|error TEXT");
}

int vtkLumoraHostCommand::Update()
{
  vtkKWApplication* app = this->Host->GetApplication();
  // Tk's waiting events run first, then those the application itself still has pending.
  app->Script("update");
  app->ProcessPendingEvents();
  // The scripts run by the events may leave a result; it is cleared so that `lumora update`
  // answers with nothing.
  Tcl_ResetResult(this->Interp);
  return TCL_OK;
}

void vtkLumoraHostCommand::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Registered: " << (this->Token ? 1 : 0) << "\n";
}
