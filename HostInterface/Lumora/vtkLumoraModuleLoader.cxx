/*
 * Turns shared libraries into running modules in three stages: loading, script initialisation, and
 * creation of logic and panel. Modules lists the open libraries and Instances what was made from
 * them, matched by module name. LoadModule() checks a library before listing it, so the later
 * stages can call its script initialiser without a test. Each stage reports a failing module and
 * goes on with the next. Shutting down empties Instances but leaves the libraries open.
 */
#include "vtkLumoraModuleLoader.h"

#include "vtkKWApplication.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraModuleGUI.h"
#include "vtkLumoraModuleLogic.h"

#include <vtkCallbackCommand.h>
#include <vtkDirectory.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkXMLDataElement.h>
#include <vtkXMLDataParser.h>
#include <vtksys/SystemTools.hxx>

#include <tcl.h>

#include <dlfcn.h>

#include <algorithm>
#include <exception>
#include <sstream>

vtkObjectFactoryNewMacro(vtkLumoraModuleLoader);

namespace
{
// Returns the child's text without surrounding white space. A missing child, one without text and
// a blank one all give an empty string, so callers cannot tell them apart.
std::string ChildText(vtkXMLDataElement* root, const char* name)
{
  vtkXMLDataElement* child = root->FindNestedElementWithName(name);
  const char* text = child ? child->GetCharacterData() : nullptr;
  if (!text)
  {
    return std::string();
  }
  const std::string value = text;
  const std::string::size_type first = value.find_first_not_of(" \t\r\n");
  const std::string::size_type last = value.find_last_not_of(" \t\r\n");
  // For "\n  Demo \n" first is 3 and last is 6, so four characters from position 3 are kept:
  // "Demo".
  return first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
}

// Gives null when the library does not export the name. The caller names the function type and
// nothing checks it against the library, so it must match the exported function exactly.
template <typename Function>
Function Symbol(void* handle, const char* name)
{
  return reinterpret_cast<Function>(dlsym(handle, name));
}
}

vtkLumoraModuleLoader::~vtkLumoraModuleLoader()
{
  // The objects' code lives in the libraries: release them before closing those.
  this->ShutDownModules();
  for (Module& module : this->Modules)
  {
    // Each listed module stands for one successful dlopen, which is paired with one dlclose here.
    // Copying a Module copies the handle without opening the library again.
    dlclose(module.Handle);
  }
}

bool vtkLumoraModuleLoader::ParseDescription(const char* text, Module& module, std::string& error)
{
  if (!text)
  {
    error = "the description is empty";
    return false;
  }
  std::istringstream stream(text);
  vtkNew<vtkXMLDataParser> parser;
  parser->SetStream(&stream);
  // The parser reports malformed text through its own error macro; we report it ourselves. An
  // observer keeps its messages quiet (switching the global display off would silence every
  // error of the process).
  vtkNew<vtkCallbackCommand> quiet;
  // The command has no callback function, so it takes the event and does nothing.
  parser->AddObserver(vtkCommand::ErrorEvent, quiet);
  if (!parser->Parse())
  {
    error = "the description is not well-formed XML";
    return false;
  }
  vtkXMLDataElement* root = parser->GetRootElement();
  if (!root || std::string(root->GetName()) != "loadable")
  {
    error = "the description has no <loadable> root element";
    return false;
  }
  module.Name = ChildText(root, "name");
  module.ShortName = ChildText(root, "shortname");
  module.GUIName = ChildText(root, "guiname");
  module.TclInitName = ChildText(root, "tclinitname");
  module.Message = ChildText(root, "message");
  // These two are required because the name is the key for every lookup and the initialiser's name
  // is needed to find its symbol. The other fields may stay empty.
  if (module.Name.empty() || module.TclInitName.empty())
  {
    error = "the description lacks <name> or <tclinitname>";
    return false;
  }
  return true;
}

bool vtkLumoraModuleLoader::LoadModule(const char* path)
{
  // RTLD_NOW makes a library with unresolved functions fail here instead of at a later call.
  // RTLD_GLOBAL offers its symbols to libraries loaded after it, so the load order can matter.
  void* handle = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
  if (!handle)
  {
    vtkErrorMacro("Cannot load module " << path << ": " << dlerror());
    return false;
  }
  Module module;
  module.Path = path;
  module.Handle = handle;
  auto describe = Symbol<const char* (*)()>(handle, "GetLoadableModuleDescription");
  // Either factory may be null; CreateModule() tests both before use.
  module.GetLogic = Symbol<void* (*)()>(handle, "GetLoadableModuleLogic");
  module.GetGUI = Symbol<void* (*)()>(handle, "GetLoadableModuleGUI");
  std::string error;
  if (!describe)
  {
    error = "it has no GetLoadableModuleDescription entry point";
  }
  else if (ParseDescription(describe(), module, error))
  {
    module.TclInit = Symbol<int (*)(Tcl_Interp*)>(handle, module.TclInitName.c_str());
    if (!module.TclInit)
    {
      error = "it does not export its script initialiser " + module.TclInitName;
    }
    else if (this->FindModule(module.Name))
    {
      error = "a module named " + module.Name + " is already loaded";
    }
  }
  if (!error.empty())
  {
    // The texts in module and error are copies, so they do not depend on the library's memory once
    // it is closed.
    vtkErrorMacro("Skipping module " << path << ": " << error);
    dlclose(handle);
    return false;
  }
  this->Modules.push_back(module);
  return true;
}

int vtkLumoraModuleLoader::LoadModulesFromDirectory(const char* directory)
{
  vtkNew<vtkDirectory> folder;
  if (!directory || !folder->Open(directory))
  {
    vtkErrorMacro("Cannot open the module folder " << (directory ? directory : "(null)"));
    return 0;
  }
  std::vector<std::string> names;
  for (vtkIdType i = 0; i < folder->GetNumberOfFiles(); ++i)
  {
    const std::string name = folder->GetFile(i);
    // The size test asks for at least one character between prefix and suffix: "lib.so" has 6 and
    // is left out, "libA.so" has 7 and is taken. A versioned name such as "libA.so.1" fails the
    // suffix test.
    if (name.rfind("lib", 0) == 0 && name.size() > 6 && name.compare(name.size() - 3, 3, ".so") == 0)
    {
      names.push_back(name);
    }
  }
  // A folder listing has no dependable order. Sorting fixes which of two modules with the same
  // name is loaded, namely the first. The comparison is by character code, so "libB.so" comes
  // before "liba.so".
  std::sort(names.begin(), names.end());
  int loaded = 0;
  for (const std::string& name : names)
  {
    loaded += this->LoadModule((std::string(directory) + "/" + name).c_str()) ? 1 : 0;
  }
  return loaded;
}

bool vtkLumoraModuleLoader::InitializeScripts(Tcl_Interp* interp)
{
  bool ok = true;
  for (const Module& module : this->Modules)
  {
    // A failing initialiser does not take its module off the list, so CreateModules() still makes
    // its logic and panel.
    if (module.TclInit(interp) != TCL_OK)
    {
      vtkErrorMacro("Script initialiser of " << module.Name
                                             << " failed: " << Tcl_GetStringResult(interp));
      ok = false;
    }
  }
  return ok;
}

int vtkLumoraModuleLoader::CreateModules(vtkKWApplication* app, vtkLumoraApplicationGUI* appGUI)
{
  // Kept for ShutDownModules(), which has to take the panels out of the same main window.
  this->ApplicationGUI = appGUI;
  int panels = 0;
  for (const Module& module : this->Modules)
  {
    // Modules that already have an instance are passed over, so this can be called again after
    // more libraries were loaded.
    if (std::any_of(this->Instances.begin(), this->Instances.end(),
          [&module](const Instance& made) { return made.Name == module.Name; }))
    {
      continue;
    }
    Instance instance;
    instance.Name = module.Name;
    try
    {
      if (!this->CreateModule(module, app, appGUI, instance))
      {
        continue;
      }
    }
    catch (const std::exception& e)
    {
      vtkLumoraApplication::GetInstance()->ErrorMessage(
        ("Module " + module.Name + " failed to start: " + e.what()).c_str());
      // CreateModule() fills the instance by reference, so a panel made before the exception is
      // visible here. The instance is not listed, so its references end with this pass of the loop
      // and a later call tries the module again.
      if (appGUI && instance.GUI)
      {
        appGUI->RemoveModuleGUI(instance.GUI);
      }
      continue;
    }
    // A module without a panel is listed but not counted: three modules, one of them without a
    // panel, give 2.
    panels += instance.GUI ? 1 : 0;
    this->Instances.push_back(instance);
  }
  return panels;
}

bool vtkLumoraModuleLoader::CreateModule(const Module& module, vtkKWApplication* app,
  vtkLumoraApplicationGUI* appGUI, Instance& instance)
{
  vtkLumoraApplication* messages = vtkLumoraApplication::GetInstance();
  vtkLumoraApplicationLogic* appLogic = appGUI ? appGUI->GetApplicationLogic() : nullptr;
  // The factories return new VTK objects; single inheritance keeps their address that of
  // vtkObjectBase.
  if (module.GetLogic)
  {
    auto* object = static_cast<vtkObjectBase*>(module.GetLogic());
    instance.Logic = vtkLumoraModuleLogic::SafeDownCast(object);
    if (object && !instance.Logic)
    {
      messages->ErrorMessage(("Module " + module.Name + ": its logic is a " +
        object->GetClassName() + ", not a vtkLumoraModuleLogic").c_str());
    }
    if (object)
    {
      // The smart pointer holds its own reference by now, so this drops the factory's. An object
      // of the wrong type has no other holder here, which is why the message reads its class name
      // first.
      object->Delete();
    }
    if (instance.Logic)
    {
      // Set before the panel receives the logic, so the application's scene can already be reached
      // through it in SetModuleLogic() and BuildGUI().
      instance.Logic->SetApplicationLogic(appLogic);
    }
  }
  if (!module.GetGUI)
  {
    messages->InformationMessage(("module " + module.Name + " has no panel").c_str());
    return true;
  }
  auto* object = static_cast<vtkObjectBase*>(module.GetGUI());
  instance.GUI = vtkLumoraModuleGUI::SafeDownCast(object);
  if (object && !instance.GUI)
  {
    messages->ErrorMessage(("Module " + module.Name + ": its panel is a " +
      object->GetClassName() + ", not a vtkLumoraModuleGUI").c_str());
  }
  if (object)
  {
    object->Delete();
  }
  if (!instance.GUI)
  {
    messages->InformationMessage(("module " + module.Name + " has no panel").c_str());
    return true;
  }
  vtkLumoraModuleGUI* gui = instance.GUI;
  // The application, main window and name come before BuildGUI(), since GetUIPanel() passes the
  // application on and error messages use the name.
  gui->SetApplication(app);
  gui->SetApplicationGUI(appGUI);
  gui->SetApplicationLogic(appLogic);
  gui->SetModuleName(module.Name.c_str());
  if (appGUI)
  {
    appGUI->AddModuleGUI(gui);
  }
  if (!module.Message.empty())
  {
    messages->InformationMessage(module.Message.c_str());
  }
  // The logic is null when the module has no logic factory or it gave no usable object, so panels
  // have to accept null.
  gui->SetModuleLogic(instance.Logic);
  gui->BuildGUI();
  gui->AddGUIObservers();
  return true;
}

void vtkLumoraModuleLoader::ShutDownModules()
{
  while (!this->Instances.empty())
  {
    // Modules are taken down in reverse order of creation. The entry leaves the list before its
    // panel is torn down, so lookups no longer find it and the loop moves on even after an
    // exception. A second call finds the list empty.
    Instance instance = this->Instances.back();
    this->Instances.pop_back();
    if (vtkLumoraModuleGUI* gui = instance.GUI)
    {
      try
      {
        // The main window may be gone already, in which case the weak pointer is null.
        if (this->ApplicationGUI)
        {
          this->ApplicationGUI->RemoveModuleGUI(gui);
        }
        gui->RemoveGUIObservers();
        gui->TearDownGUI();
      }
      catch (const std::exception& e)
      {
        vtkLumoraApplication::GetInstance()->ErrorMessage(
          ("Module " + instance.Name + " failed to shut down: " + e.what()).c_str());
      }
    }
    // The panel goes first, because it holds a reference to the logic and may still use it while
    // being destroyed.
    instance.GUI = nullptr;
    instance.Logic = nullptr;
  }
}

vtkLumoraModuleGUI* vtkLumoraModuleLoader::GetModuleGUI(const std::string& name) const
{
  for (const Instance& instance : this->Instances)
  {
    if (instance.Name == name)
    {
      // Null here means that the module was made without a panel. The caller gets no reference of
      // its own.
      return instance.GUI;
    }
  }
  return nullptr;
}

vtkLumoraModuleLogic* vtkLumoraModuleLoader::GetModuleLogic(const std::string& name) const
{
  for (const Instance& instance : this->Instances)
  {
    if (instance.Name == name)
    {
      return instance.Logic;
    }
  }
  return nullptr;
}

const vtkLumoraModuleLoader::Module* vtkLumoraModuleLoader::FindModule(
  const std::string& name) const
{
  for (const Module& module : this->Modules)
  {
    if (module.Name == name)
    {
      // This points into the Modules vector, so a later LoadModule() can make it invalid when the
      // vector grows.
      return &module;
    }
  }
  return nullptr;
}

void vtkLumoraModuleLoader::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  for (const Module& module : this->Modules)
  {
    os << indent << "Module: " << module.Name << " (" << module.Path << ")\n";
  }
}
