/*
 * Gives VTK objects their Tcl commands and turns pointers into command names and back. Each
 * interpreter has a shared state that maps an object to its Instance, while one class registry
 * serves all interpreters. Creation commands and pointer conversions both make instances through
 * CreateInstance, and script calls then enter through InstanceProc. An instance ends in
 * InstanceDeleted, whether its command is deleted or ObjectDeleted removes the command because the
 * object is dying. References given up during a call on the object are counted and released when
 * the outermost call returns.
 */
#include "vtkTclUtil.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkObject.h>
#include <vtkObjectBase.h>
#include <vtkNew.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const StateKey = "vtkTclRuntime";
// Our DeleteEvent observer runs after every other one, so scripts observing DeleteEvent can
// still use the object's command.
const float DeleteObserverPriority = -1.0e6f;

struct InterpState;

// One instance command: the object it stands for and how it is dispatched.
struct Instance
{
  // Shared ownership keeps the maps valid for InstanceDeleted even if the interpreter drops its
  // associated data before this command.
  std::shared_ptr<InterpState> State;
  Tcl_Interp* Interp = nullptr;
  vtkObjectBase* Object = nullptr; // null once the object is destroyed
  vtkTclCommandFunction CommandFn = nullptr;
  // Names are looked up through the token, so they stay right after a script renames the command.
  Tcl_Command Token = nullptr;
  unsigned long DeleteObserverTag = 0;
  bool Owned = false; // the command holds a reference to Object
  // Creation order, needed for listing because the Instances map is ordered by object address.
  unsigned long Serial = 0;
};

struct InterpState
{
  std::map<vtkObjectBase*, Instance*> Instances;
  unsigned long NextTemp = 1;
  unsigned long NextSerial = 0;
  // A counter, not a flag: releasing one object can destroy others whose commands release theirs
  // in turn.
  int InDelete = 0;
  // Commands running on an object, and the releases of its deleted commands that wait for
  // them: an object must outlive every call on it.
  std::map<vtkObjectBase*, int> ActiveCalls;
  std::map<vtkObjectBase*, int> PendingReleases;
};

// The count spans the whole UnRegister, including destructors and DeleteEvent observers that it
// sets off. The state is taken by reference, so the caller must hold a shared pointer to it
// meanwhile, as InstanceProc does with its local and InstanceDeleted with its instance.
void Release(InterpState& state, vtkObjectBase* object)
{
  ++state.InDelete;
  object->UnRegister(nullptr);
  --state.InDelete;
}

// Client data of a creation command. Tcl owns it through CreationDeleted, which also runs when
// registering the class again replaces the command.
struct CreationCommand
{
  std::shared_ptr<InterpState> State;
  std::string ClassName;
  ClientData (*NewFn)() = nullptr;
  vtkTclCommandFunction CommandFn = nullptr;
};

struct ClassEntry
{
  std::string Superclass;
  vtkTclCommandFunction CommandFn = nullptr;
};

// Built on first use, so classes can register from static initialisers in any order.
std::map<std::string, ClassEntry>& Registry()
{
  static std::map<std::string, ClassEntry> registry;
  return registry;
}

void DeleteStateHolder(ClientData holder, Tcl_Interp*)
{
  // Only the interpreter's share goes; the state lives on until the last instance and creation
  // command let go of it.
  delete static_cast<std::shared_ptr<InterpState>*>(holder);
}

// The runtime's state of an interpreter; none is made for an interpreter being deleted.
std::shared_ptr<InterpState> GetState(Tcl_Interp* interp, bool create)
{
  auto* holder = static_cast<std::shared_ptr<InterpState>*>(
    Tcl_GetAssocData(interp, StateKey, nullptr));
  if (holder)
  {
    return *holder;
  }
  if (!create || Tcl_InterpDeleted(interp))
  {
    return nullptr;
  }
  holder = new std::shared_ptr<InterpState>(std::make_shared<InterpState>());
  Tcl_SetAssocData(interp, StateKey, DeleteStateHolder, holder);
  return *holder;
}

int InstanceProc(ClientData cd, Tcl_Interp* interp, int argc, const char* argv[])
{
  auto* instance = static_cast<Instance*>(cd);
  // Copied to locals because the Instance is freed if the command is deleted during the call.
  vtkObjectBase* object = instance->Object;
  vtkTclCommandFunction commandFn = instance->CommandFn;
  if (!object || !commandFn)
  {
    Tcl_SetResult(interp, const_cast<char*>("the object of this command no longer exists"),
      TCL_STATIC);
    return TCL_ERROR;
  }
  // The command may be deleted while it runs ("s Delete", a script observer deleting it): its
  // reference is then released when the last call on the object returns.
  std::shared_ptr<InterpState> state = instance->State;
  ++state->ActiveCalls[object];
  int code = TCL_ERROR;
  // Exceptions must not unwind through Tcl's C frames. A caught one leaves code at TCL_ERROR and
  // adds its text to the result.
  try
  {
    code = commandFn(object, interp, argc, const_cast<char**>(argv));
  }
  catch (const std::exception& e)
  {
    Tcl_AppendResult(interp, "Uncaught exception: ", e.what(), "\n", nullptr);
  }
  catch (...)
  {
    Tcl_AppendResult(interp, "Uncaught exception: unknown exception\n", nullptr);
  }
  // Example: an owning command that deletes itself runs with a count of 1, so InstanceDeleted
  // records one pending release. Here the count drops to 0 and that release is carried out. In a
  // nested call the count would only drop from 2 to 1, and the release would go on waiting.
  if (--state->ActiveCalls[object] == 0)
  {
    // InstanceDeleted tests for the presence of an entry, not its value. A leftover zero would
    // make later releases of this object wait for a call that is not running.
    state->ActiveCalls.erase(object);
    auto pending = state->PendingReleases.find(object);
    if (pending != state->PendingReleases.end())
    {
      // The entry is taken out before releasing, since a release can run scripts that come back to
      // these maps. The number exceeds 1 if the object got a new owning command during the call
      // and lost that too.
      int releases = pending->second;
      state->PendingReleases.erase(pending);
      while (releases-- > 0)
      {
        Release(*state, object);
      }
    }
  }
  return code;
}

Instance* FindInstance(Tcl_Interp* interp, const char* name)
{
  Tcl_CmdInfo info;
  // The procedure address tells our commands from all others, and only then is the client data an
  // Instance.
  if (!Tcl_GetCommandInfo(interp, name, &info) || info.proc != InstanceProc)
  {
    return nullptr;
  }
  return static_cast<Instance*>(info.clientData);
}

// Tcl's delete procedure, which owns the Instance and frees it on return. A null Object means
// ObjectDeleted came first: the map entry is already gone and the dying object must not be
// touched.
void InstanceDeleted(ClientData cd)
{
  std::unique_ptr<Instance> instance(static_cast<Instance*>(cd));
  InterpState& state = *instance->State;
  vtkObjectBase* object = instance->Object;
  if (!object)
  {
    return;
  }
  auto found = state.Instances.find(object);
  if (found != state.Instances.end() && found->second == instance.get())
  {
    state.Instances.erase(found);
  }
  // The observer has to go before the reference does. It holds a raw pointer to this instance,
  // which an object that lives on would otherwise use at its own DeleteEvent.
  if (auto* observed = vtkObject::SafeDownCast(object))
  {
    observed->RemoveObserver(instance->DeleteObserverTag);
  }
  if (instance->Owned)
  {
    if (state.ActiveCalls.count(object))
    {
      ++state.PendingReleases[object];
    }
    else
    {
      Release(state, object);
    }
  }
}

// The object is being destroyed: its command goes with it.
void ObjectDeleted(vtkObject* caller, unsigned long, void* clientData, void*)
{
  auto* instance = static_cast<Instance*>(clientData);
  // The entry is erased and Object cleared before the command is deleted, because that deletion
  // runs InstanceDeleted, which then only frees the instance. Nothing may use the instance after
  // the last line.
  auto found = instance->State->Instances.find(caller);
  if (found != instance->State->Instances.end() && found->second == instance)
  {
    instance->State->Instances.erase(found);
  }
  instance->Object = nullptr;
  Tcl_DeleteCommandFromToken(instance->Interp, instance->Token);
}

// Counts the registered classes from className up to the first unregistered name. With B
// registered as a root and A below it, A gives 2, B gives 1 and an unknown class 0.
int Depth(const std::string& className)
{
  const auto& registry = Registry();
  int depth = 0;
  auto entry = registry.find(className);
  // The bound limit guards against a registration loop.
  while (entry != registry.end() && depth < 256)
  {
    ++depth;
    entry = registry.find(entry->second.Superclass);
  }
  return depth;
}

// The command function of the object's most derived registered class.
vtkTclCommandFunction CommandFor(vtkObjectBase* object, const char* targetType)
{
  const auto& registry = Registry();
  // An exact match needs no search. The others are judged by IsA, and the greatest Depth wins: for
  // an unregistered subclass of A, where A has depth 2 and its base B has 1, A's function is
  // chosen.
  auto own = registry.find(object->GetClassName());
  if (own != registry.end())
  {
    return own->second.CommandFn;
  }
  vtkTclCommandFunction best = nullptr;
  int bestDepth = 0;
  for (const auto& entry : registry)
  {
    if (object->IsA(entry.first.c_str()))
    {
      int depth = Depth(entry.first);
      if (depth > bestDepth)
      {
        best = entry.second.CommandFn;
        bestDepth = depth;
      }
    }
  }
  if (!best && targetType)
  {
    auto declared = registry.find(targetType);
    if (declared != registry.end())
    {
      best = declared->second.CommandFn;
    }
  }
  return best;
}

// The object must not have an entry in the state yet. With owned true the command takes over a
// reference the caller already has; with false it holds none, unless the object cannot be
// observed.
Instance* CreateInstance(const std::shared_ptr<InterpState>& state, Tcl_Interp* interp,
  const char* name, vtkObjectBase* object, vtkTclCommandFunction commandFn, bool owned)
{
  auto* instance = new Instance;
  instance->State = state;
  instance->Interp = interp;
  instance->Object = object;
  instance->CommandFn = commandFn;
  instance->Serial = state->NextSerial++;
  instance->Owned = owned;
  if (auto* observed = vtkObject::SafeDownCast(object))
  {
    // The object's observer list keeps its own reference to the callback, so this one may end with
    // the scope.
    vtkNew<vtkCallbackCommand> onDelete;
    onDelete->SetCallback(ObjectDeleted);
    onDelete->SetClientData(instance);
    instance->DeleteObserverTag =
      observed->AddObserver(vtkCommand::DeleteEvent, onDelete, DeleteObserverPriority);
  }
  else if (!owned)
  {
    // Without a DeleteEvent the command could outlive the object: hold it.
    object->Register(nullptr);
    instance->Owned = true;
  }
  state->Instances[object] = instance;
  instance->Token = Tcl_CreateCommand(interp, name, InstanceProc, instance, InstanceDeleted);
  return instance;
}

Instance* GetOrCreateInstance(Tcl_Interp* interp, vtkObjectBase* object, const char* targetType)
{
  std::shared_ptr<InterpState> state = GetState(interp, true);
  if (!state)
  {
    return nullptr;
  }
  // An existing command is reused whatever targetType says, which keeps one command per object.
  // Null comes back when there is no state or no function to dispatch with, and the callers then
  // leave the result empty.
  auto found = state->Instances.find(object);
  if (found != state->Instances.end())
  {
    return found->second;
  }
  vtkTclCommandFunction commandFn = CommandFor(object, targetType);
  if (!commandFn)
  {
    return nullptr;
  }
  std::string name;
  Tcl_CmdInfo info;
  // Skips names already in use: if a script has defined vtkTemp1, the object becomes vtkTemp2. The
  // counter does not go back when commands are deleted.
  do
  {
    name = "vtkTemp" + std::to_string(state->NextTemp++);
  } while (Tcl_GetCommandInfo(interp, name.c_str(), &info));
  return CreateInstance(state, interp, name.c_str(), object, commandFn, false);
}

void SetResultToName(Tcl_Interp* interp, Instance* instance)
{
  // TCL_VOLATILE makes Tcl copy the name, which belongs to the command and changes with a rename.
  Tcl_SetResult(interp, const_cast<char*>(Tcl_GetCommandName(interp, instance->Token)),
    TCL_VOLATILE);
}

int CreationProc(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
  auto* creation = static_cast<CreationCommand*>(cd);
  if (objc == 2 && std::strcmp(Tcl_GetString(objv[1]), "ListInstances") == 0)
  {
    vtkTclListInstances(interp, reinterpret_cast<ClientData>(creation->CommandFn));
    return TCL_OK;
  }
  if (objc != 2)
  {
    Tcl_WrongNumArgs(interp, 1, objv, "name");
    return TCL_ERROR;
  }
  const char* name = Tcl_GetString(objv[1]);
  if (!*name)
  {
    Tcl_AppendResult(interp, creation->ClassName.c_str(), ": an instance needs a name", nullptr);
    return TCL_ERROR;
  }
  Tcl_CmdInfo info;
  // Only another instance command may be replaced, so naming an object "set" fails instead of
  // destroying the Tcl command.
  if (Tcl_GetCommandInfo(interp, name, &info))
  {
    if (info.proc != InstanceProc)
    {
      Tcl_AppendResult(interp, creation->ClassName.c_str(), ": cannot create \"", name,
        "\": a command of that name already exists", nullptr);
      return TCL_ERROR;
    }
    // Like any Tcl definition, a new instance of the same name replaces the old one.
    Tcl_DeleteCommand(interp, name);
  }
  auto* object = static_cast<vtkObjectBase*>(creation->NewFn());
  if (!object)
  {
    Tcl_AppendResult(interp, creation->ClassName.c_str(), ": could not create an instance",
      nullptr);
    return TCL_ERROR;
  }
  auto known = creation->State->Instances.find(object);
  if (known != creation->State->Instances.end())
  {
    // A factory handed out an object that already has its command.
    Tcl_AppendResult(interp, creation->ClassName.c_str(), ": the new instance already is \"",
      Tcl_GetCommandName(interp, known->second->Token), "\"", nullptr);
    // Drops just the reference NewFn returned; the existing command keeps whatever it holds.
    object->UnRegister(nullptr);
    return TCL_ERROR;
  }
  CreateInstance(creation->State, interp, name, object, creation->CommandFn, true);
  Tcl_SetObjResult(interp, objv[1]);
  return TCL_OK;
}

void CreationDeleted(ClientData cd)
{
  delete static_cast<CreationCommand*>(cd);
}
}

int vtkTclCreateNew(Tcl_Interp* interp, const char* className, ClientData (*newFn)(),
  int (*commandFn)(ClientData, Tcl_Interp*, int, char*[]))
{
  if (!interp || !className || !*className || !newFn || !commandFn)
  {
    return TCL_ERROR;
  }
  std::shared_ptr<InterpState> state = GetState(interp, true);
  if (!state)
  {
    return TCL_ERROR;
  }
  // An earlier registration may carry the superclass name, which this one would overwrite with
  // none. A class first registered here counts as a root, at depth 1.
  if (Registry().count(className) == 0)
  {
    vtkTclRegisterClass(className, nullptr, commandFn);
  }
  auto* creation = new CreationCommand;
  creation->State = state;
  creation->ClassName = className;
  creation->NewFn = newFn;
  creation->CommandFn = commandFn;
  Tcl_CreateObjCommand(interp, className, CreationProc, creation, CreationDeleted);
  return TCL_OK;
}

void vtkTclGetObjectFromPointer(Tcl_Interp* interp, void* object, const char* targetType)
{
  if (!interp)
  {
    return;
  }
  Tcl_ResetResult(interp);
  if (!object)
  {
    return;
  }
  if (Instance* instance =
        GetOrCreateInstance(interp, static_cast<vtkObjectBase*>(object), targetType))
  {
    SetResultToName(interp, instance);
  }
}

void vtkTclGetOwnedObjectFromPointer(Tcl_Interp* interp, vtkObjectBase* object,
  const char* targetType)
{
  if (!interp)
  {
    return;
  }
  Tcl_ResetResult(interp);
  if (!object)
  {
    return;
  }
  if (Instance* instance = GetOrCreateInstance(interp, object, targetType))
  {
    // Registers once only, however often the object is handed over, because InstanceDeleted gives
    // back a single reference.
    if (!instance->Owned)
    {
      object->Register(nullptr);
      instance->Owned = true;
    }
    SetResultToName(interp, instance);
  }
}

void* vtkTclGetPointerFromObject(const char* name, const char* resultType, Tcl_Interp* interp,
  int& error)
{
  error = 0;
  if (!name || !*name || std::strcmp(name, "NULL") == 0)
  {
    return nullptr;
  }
  // From here on failure is assumed, and error is cleared only where a pointer is returned.
  error = 1;
  if (!interp || !resultType)
  {
    return nullptr;
  }
  Instance* instance = FindInstance(interp, name);
  if (!instance || !instance->Object)
  {
    return nullptr;
  }
  // The dispatcher reads the wanted type from slot 1 and leaves the cast pointer in slot 2. TCL_OK
  // with slot 2 still null counts as no answer.
  char* request[3] = { const_cast<char*>("DoTypecasting"), const_cast<char*>(resultType),
    nullptr };
  if (instance->CommandFn(instance->Object, nullptr, 3, request) == TCL_OK && request[2])
  {
    error = 0;
    return request[2];
  }
  // A class without a binding of its own: every VTK class derives singly from vtkObjectBase, so
  // the object's address is the address of any of its classes.
  if (instance->Object->IsA(resultType))
  {
    error = 0;
    return instance->Object;
  }
  return nullptr;
}

void vtkTclListInstances(Tcl_Interp* interp, ClientData commandFn)
{
  if (!interp)
  {
    return;
  }
  Tcl_ResetResult(interp);
  std::shared_ptr<InterpState> state = GetState(interp, false);
  if (!state)
  {
    return;
  }
  auto wanted = reinterpret_cast<vtkTclCommandFunction>(commandFn);
  std::vector<Instance*> instances;
  for (const auto& entry : state->Instances)
  {
    // Matching by function also lists objects of unregistered subclasses that are dispatched by
    // this class's function.
    if (entry.second->CommandFn == wanted)
    {
      instances.push_back(entry.second);
    }
  }
  std::sort(instances.begin(), instances.end(),
    [](const Instance* a, const Instance* b) { return a->Serial < b->Serial; });
  for (Instance* instance : instances)
  {
    // Appending as an element quotes names where needed, so one with a space stays a single list
    // item.
    Tcl_AppendElement(interp, Tcl_GetCommandName(interp, instance->Token));
  }
}

int vtkTclInDelete(Tcl_Interp* interp)
{
  // Looks the state up without creating it: an interpreter without one has nothing to release.
  std::shared_ptr<InterpState> state = interp ? GetState(interp, false) : nullptr;
  return state && state->InDelete > 0 ? 1 : 0;
}

void vtkTclRegisterClass(const char* className, const char* superclassName,
  vtkTclCommandFunction commandFn)
{
  if (!className || !*className || !commandFn)
  {
    return;
  }
  // Instances keep the function they were created with, so a replaced entry affects only commands
  // made later.
  ClassEntry& entry = Registry()[className];
  entry.Superclass = superclassName ? superclassName : "";
  entry.CommandFn = commandFn;
}

void vtkTclUnregisterClass(const char* className, vtkTclCommandFunction commandFn)
{
  if (!className)
  {
    return;
  }
  auto& registry = Registry();
  auto entry = registry.find(className);
  // The comparison keeps an entry that another binding has since registered under the same name.
  if (entry != registry.end() && entry->second.CommandFn == commandFn)
  {
    registry.erase(entry);
  }
}
