/// Script commands of the parameter node, the module logic and the overlay display, given random
/// words, on a wired panel with a small planning volume. An input is up to eight commands, one a
/// line: the line's first byte picks the object, its second the method from the names the
/// object's bound table describes (and Delete), and the rest, split at blanks, are the words; a
/// word "$N" (N a digit or letter) stands for one of the words the conversions must tell apart
/// (empty, NULL, the objects' own commands, numbers at and past the edges of their ranges).
/// Invariant: no crash, no hang, every command ends in TCL_OK or TCL_ERROR.
///
/// The overlay's window is replaced by one that renders nothing, so the target needs no display;
/// the interpreter is made safe and bounded, since observer scripts are among the words.
#include "FuzzCheck.h"

#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneModuleGUITclBinding.h"
#include "vtkAcuvaneModuleLogic.h"
#include "vtkAcuvaneModuleLogicTclBinding.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkAcuvaneSecondaryMonitorTclBinding.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraRenderWindow.h"
#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkSCNXAcuvaneModuleNodeTclBinding.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkScriptedDisplayServices.h"
#include "vtkTclUtil.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkObject.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindow.h>
#include <vtkSmartPointer.h>
#include <vtkVersion.h>

#include <tcl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
/// A render window that renders nothing and opens no window.
class FuzzRenderWindow : public vtkRenderWindow
{
public:
  static FuzzRenderWindow* New();
  vtkTypeMacro(FuzzRenderWindow, vtkRenderWindow);
  void Render() override {}
  void Start() override {}
};
vtkStandardNewMacro(FuzzRenderWindow);

/// The host's kind of render window (the overlay's), rendering nothing and opening no window.
class FuzzLumoraRenderWindow : public vtkLumoraRenderWindow
{
public:
  static FuzzLumoraRenderWindow* New();
  vtkTypeMacro(FuzzLumoraRenderWindow, vtkLumoraRenderWindow);
  void Render() override {}
  void Start() override {}
};
vtkStandardNewMacro(FuzzLumoraRenderWindow);

class FuzzFactory : public vtkObjectFactory
{
public:
  static FuzzFactory* New();
  vtkTypeMacro(FuzzFactory, vtkObjectFactory);
  const char* GetVTKSourceVersion() override { return VTK_SOURCE_VERSION; }
  const char* GetDescription() override { return "render windows that render nothing"; }

protected:
  FuzzFactory()
  {
    this->RegisterOverride("vtkRenderWindow", "FuzzRenderWindow", "no window", 1,
      []() -> vtkObject* { return FuzzRenderWindow::New(); });
    this->RegisterOverride("vtkLumoraRenderWindow", "FuzzLumoraRenderWindow", "no window", 1,
      []() -> vtkObject* { return FuzzLumoraRenderWindow::New(); });
  }
};
vtkStandardNewMacro(FuzzFactory);

/// A scene, the host's application logic, the module logic, the parameter node with an 8^3
/// planning volume, and the panel whose overlay believes in two monitors.
struct Panel
{
  Panel()
  {
    this->AppLogic->SetSCNXScene(this->Scene);
    this->Logic->SetSCNXScene(this->Scene);
    this->Logic->SetApplicationLogic(this->AppLogic);
    vtkNew<vtkScriptedDisplayServices> services;
    vtkDisplayServices::Monitor primary;
    primary.Right = 1920;
    primary.Bottom = 1080;
    primary.Primary = true;
    services->AddMonitor(primary);
    vtkDisplayServices::Monitor second;
    second.Left = 1920;
    second.Right = 1920 + 64;
    second.Bottom = 48;
    services->AddMonitor(second);
    services->AddDevice({ "OVERLAY", true, false }, { 300, 225, 64, 48 });
    vtkDisplayServices::SetInstanceOverride(services);
    this->GUI = vtkSmartPointer<vtkAcuvaneModuleGUI>::New();
    vtkDisplayServices::SetInstanceOverride(nullptr);

    this->Scene->AddNode(this->Node);
    this->Logic->SetAndObserveAcuvaneModuleNode(this->Node);
    this->GUI->SetModuleLogic(this->Logic);
    this->GUI->SetSCNXNode(this->Node);
    this->GUI->GetSecondaryMonitor()->SetAVNode(this->Node);

    vtkNew<vtkImageData> image;
    image->SetDimensions(8, 8, 8);
    image->AllocateScalars(VTK_SHORT, 1);
    this->Scene->AddNode(this->Display);
    this->Scene->AddNode(this->Volume);
    this->Volume->SetAndObserveDisplayNodeID(this->Display->GetID());
    this->Volume->SetAndObserveImageData(image);
    this->Node->SetPlanningVolumeNode(this->Volume);
  }

  vtkNew<vtkSCNXScene> Scene;
  vtkNew<vtkLumoraApplicationLogic> AppLogic;
  vtkNew<vtkAcuvaneModuleLogic> Logic;
  vtkNew<vtkSCNXAcuvaneModuleNode> Node;
  vtkNew<vtkSCNXScalarVolumeDisplayNode> Display;
  vtkNew<vtkSCNXScalarVolumeNode> Volume;
  vtkSmartPointer<vtkAcuvaneModuleGUI> GUI;
};

/// A safe interpreter whose scripts cannot wait for events; LimitCommands bounds how long they run.
Tcl_Interp* BoundedInterpreter()
{
  Tcl_Interp* interp = Tcl_CreateInterp();
  Tcl_MakeSafe(interp);
  for (const char* waiting : { "vwait", "after", "update" })
  {
    Tcl_DeleteCommand(interp, waiting);
  }
  return interp;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
  std::vector<std::string> parts(1);
  for (char c : text)
  {
    if (c == separator)
    {
      parts.emplace_back();
    }
    else
    {
      parts.back().push_back(c);
    }
  }
  return parts;
}

std::vector<std::string> Methods(Tcl_Interp* interp, const std::string& object)
{
  const std::string script = object + " DescribeMethods";
  FUZZ_CHECK(Tcl_Eval(interp, script.c_str()) == TCL_OK);
  int count = 0;
  Tcl_Obj** names = nullptr;
  FUZZ_CHECK(Tcl_ListObjGetElements(interp, Tcl_GetObjResult(interp), &count, &names) == TCL_OK);
  std::vector<std::string> methods = { "Delete" };
  for (int i = 0; i < count; ++i)
  {
    methods.emplace_back(Tcl_GetString(names[i]));
  }
  return methods;
}

/// Lets the next command run at most `count` script commands (observer scripts included).
void LimitCommands(Tcl_Interp* interp, int count)
{
  Tcl_LimitTypeReset(interp, TCL_LIMIT_COMMANDS);
  int done = 0;
  Tcl_Obj* script = Tcl_NewStringObj("info cmdcount", -1);
  Tcl_IncrRefCount(script);
  if (Tcl_EvalObjEx(interp, script, 0) == TCL_OK)
  {
    Tcl_GetIntFromObj(nullptr, Tcl_GetObjResult(interp), &done);
  }
  Tcl_DecrRefCount(script);
  Tcl_LimitSetCommands(interp, done + count);
  Tcl_LimitTypeSet(interp, TCL_LIMIT_COMMANDS);
}

const std::size_t MaximumCommands = 8;
const int MaximumScriptCommands = 10000;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // Refused arguments are reported on every run; the checks read the results.
  vtkObject::GlobalWarningDisplayOff();
  vtkObjectFactory::SetAllEnableFlags(0, "vtkRenderWindow");
  vtkNew<FuzzFactory> factory;
  vtkObjectFactory::RegisterFactory(factory);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  Panel panel;
  Tcl_Interp* interp = BoundedInterpreter();
  auto name = [interp](vtkObjectBase* object, const char* type) {
    vtkTclGetObjectFromPointer(interp, object, type);
    return std::string(Tcl_GetStringResult(interp));
  };
  const std::vector<std::string> objects = { name(panel.Node, "vtkSCNXAcuvaneModuleNode"),
    name(panel.Logic, "vtkAcuvaneModuleLogic"),
    name(panel.GUI->GetSecondaryMonitor(), "vtkAcuvaneSecondaryMonitor"),
    name(panel.GUI, "vtkAcuvaneModuleGUI") };
  std::vector<std::vector<std::string>> methods;
  for (const std::string& object : objects)
  {
    methods.push_back(Methods(interp, object));
  }
  const std::vector<std::string> special = { "", "NULL", objects[0], objects[1], objects[2],
    objects[3], "0", "-1", "1", "2147483647", "2147483648", "-2147483649", "4294967296", "1e308",
    "-1e309", "nan", "inf", "0x7f", "1.5", "ModifiedEvent", "{", "\"", "[", "$", "a b",
    "vtkObject", "vtkSCNXAcuvaneModuleNode", "ErrorEvent", "10000" };

  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = Split(text, '\n');
  lines.resize(std::min(lines.size(), MaximumCommands));
  for (const std::string& line : lines)
  {
    if (line.size() < 2)
    {
      continue;
    }
    const std::size_t which = static_cast<unsigned char>(line[0]) % objects.size();
    const std::vector<std::string>& table = methods[which];
    std::vector<std::string> words = { objects[which],
      table[static_cast<unsigned char>(line[1]) % table.size()] };
    if (line.size() > 2)
    {
      for (const std::string& word : Split(line.substr(2), ' '))
      {
        const bool stands = word.size() == 2 && word[0] == '$';
        words.push_back(stands ? special[static_cast<unsigned char>(word[1]) % special.size()]
                               : word);
      }
    }
    std::vector<Tcl_Obj*> objv;
    for (const std::string& word : words)
    {
      objv.push_back(Tcl_NewStringObj(word.data(), static_cast<int>(word.size())));
      Tcl_IncrRefCount(objv.back());
    }
    LimitCommands(interp, MaximumScriptCommands);
    int code = TCL_OK;
    FUZZ_NO_THROW(code = Tcl_EvalObjv(interp, static_cast<int>(objv.size()), objv.data(), 0));
    FUZZ_CHECK(code == TCL_OK || code == TCL_ERROR);
    for (Tcl_Obj* word : objv)
    {
      Tcl_DecrRefCount(word);
    }
  }
  Tcl_DeleteInterp(interp);
  return 0;
}
