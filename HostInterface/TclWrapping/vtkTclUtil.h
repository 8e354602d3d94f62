/// The VTK script runtime: creation commands, one instance command per live object, and the
/// conversions between object pointers and command names.
///
/// Every object seen by a script has exactly one instance command per interpreter. Objects made by
/// a creation command ("vtkFoo s") or handed over with vtkTclGetOwnedObjectFromPointer are held by
/// their command: deleting the command ("s Delete", "rename s {}") releases that reference.
/// Objects returned to scripts by vtkTclGetObjectFromPointer get a "vtkTemp<N>" command that holds
/// no reference; when the object is destroyed (its DeleteEvent) the command goes away with it, so a
/// script can never reach a deleted object. Objects that are not vtkObjects cannot be observed and
/// are therefore always held by their command.
///
/// An instance command is dispatched by the command function of the object's most derived
/// registered class: bindings register their class and superclass names (vtkTclRegisterClass,
/// done for them by vtkTclClassBindingMacro), so a C++ class without a binding still gets the
/// methods of its nearest bound ancestor.
#ifndef vtkTclUtil_h
#define vtkTclUtil_h

#include <tcl.h>

class vtkObjectBase;

/// The instance command procedure of a class: client data is the object (a vtkObjectBase*).
typedef int (*vtkTclCommandFunction)(ClientData, Tcl_Interp*, int, char*[]);

/// Registers the creation command `className` in the interpreter. "className name" makes a new
/// object with newFn (which returns a new vtkObjectBase* reference, given to the command) and the
/// instance command "name" dispatched by commandFn; "className ListInstances" lists the live
/// instances. Registering again replaces the command. Returns TCL_OK, or TCL_ERROR for null input.
int vtkTclCreateNew(Tcl_Interp* interp, const char* className, ClientData (*newFn)(),
  int (*commandFn)(ClientData, Tcl_Interp*, int, char*[]));

/// The newFn of vtkTclCreateNew for a class with a New():
///   vtkTclCreateNew(interp, "vtkFoo", vtkTclNewObject<vtkFoo>, vtkFooCommand);
template <class T>
ClientData vtkTclNewObject()
{
  return static_cast<ClientData>(static_cast<vtkObjectBase*>(T::New()));
}

/// The creation command of a bound class under its own name, its binding's command declared by
/// vtkTclBindingDeclareMacro: vtkTclCreateNewMacro(interp, vtkFoo).
#define vtkTclCreateNewMacro(interp, cls)                                                      \
  vtkTclCreateNew(interp, #cls, vtkTclNewObject<cls>, cls##Command)

/// Leaves the object's command name as the interpreter result, creating a "vtkTemp<N>" command on
/// first use (held weakly, see above). `object` points at a vtkObjectBase (all VTK classes derive
/// from it singly); `targetType` is the declared class, used for dispatch only when no class of
/// the object is registered. A null object gives an empty result.
void vtkTclGetObjectFromPointer(Tcl_Interp* interp, void* object, const char* targetType);

/// Same as vtkTclGetObjectFromPointer, and the command holds a reference of its own to the object
/// from now on (released when the command is deleted). The caller keeps its own reference.
void vtkTclGetOwnedObjectFromPointer(Tcl_Interp* interp, vtkObjectBase* object,
  const char* targetType);

/// The object behind the command `name`, cast to `resultType` through the dispatchers' type-cast
/// request. "" and "NULL" name a null object (error 0). `error` is set to 1 when there is no such
/// command or the object is not a `resultType`, and to 0 otherwise. The result is left unchanged.
void* vtkTclGetPointerFromObject(const char* name, const char* resultType, Tcl_Interp* interp,
  int& error);

/// Leaves as the result the list of the live instance commands dispatched by `commandFn` (a
/// vtkTclCommandFunction), oldest first.
void vtkTclListInstances(Tcl_Interp* interp, ClientData commandFn);

/// 1 while the runtime is releasing an object of this interpreter (from a command's deletion),
/// else 0. Instance commands then pass "Delete" on to their dispatcher.
int vtkTclInDelete(Tcl_Interp* interp);

/// Makes `className` known for dispatch with its superclass name (null or "" at the root) and its
/// instance command procedure. Registering a class again replaces the entry.
void vtkTclRegisterClass(const char* className, const char* superclassName,
  vtkTclCommandFunction commandFn);

/// Forgets `className` if it is still registered with `commandFn` (when its library unloads).
void vtkTclUnregisterClass(const char* className, vtkTclCommandFunction commandFn);

#endif
