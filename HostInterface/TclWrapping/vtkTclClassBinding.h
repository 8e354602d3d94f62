/// The script binding of a class: its table and the one generic dispatcher that implements the
/// instance-command protocol for every class.
///
/// A binding is a header line declaring the class's two command functions and, in a .cxx, its
/// method table and one line defining them:
///
///   // vtkFooTclBinding.h
///   vtkTclBindingDeclareMacro(vtkFoo);     // vtkFooCommand, vtkFooCppCommand
///   // vtkFooTclBinding.cxx
///   const std::vector<vtkTclMethodEntry> vtkFooMethods = { vtkTclMethod<vtkFoo>(...), ... };
///   vtkTclClassBindingMacro(vtkFoo, vtkObject, vtkFooMethods);
///
/// The superclass's binding header must be included. The define line also registers the class and
/// its superclass with the runtime when the library loads (see vtkTclRegisterClass), so objects of
/// unbound subclasses are dispatched by it. The table holds the class's own methods; the six
/// standard subcommands (GetSuperClassName, New, GetClassName, IsA, NewInstance, SafeDownCast)
/// come first in every class without being written (a table may place the last four, see
/// vtkTclStandardMethodsMark). "New" of a class without a New of its own
/// (an abstract class) is an error.
///
/// The dispatcher, in order: the type-cast request (no interpreter), the standard six, the own
/// methods in table order (a method applies when the name, the exact word count and every
/// conversion match), ListInstances, ListMethods, DescribeMethods, then the superclass
/// dispatcher; the root class ends the chain with "Object named: <obj>, could not find requested
/// method: <method>...". Standard exceptions are turned into "Uncaught exception: <what>\n".
#ifndef vtkTclClassBinding_h
#define vtkTclClassBinding_h

#include "vtkTclMethod.h"
#include "vtkTclUtil.h"

#include <vtkObjectBase.h>

#include <tcl.h>

#include <type_traits>
#include <utility>
#include <vector>

typedef int (*vtkTclCppCommandFunction)(vtkObjectBase*, Tcl_Interp*, int, char*[]);

struct vtkTclClassTable
{
  const char* ClassName = nullptr;
  const char* SuperclassName = ""; // "" at the root
  vtkTclCommandFunction CommandFn = nullptr;
  vtkTclCppCommandFunction SuperclassDispatch = nullptr; // null at the root
  vtkObjectBase* (*New)() = nullptr;                     // null for abstract classes
  vtkObjectBase* (*NewInstance)(vtkObjectBase*) = nullptr;
  void* (*Cast)(vtkObjectBase*) = nullptr; // the object's address as this class
  const std::vector<vtkTclMethodEntry>* Methods = nullptr;
};

/// The protocol, for an object `op` that is a table.ClassName.
int vtkTclDispatch(const vtkTclClassTable& table, vtkObjectBase* op, Tcl_Interp* interp,
  int argc, char* argv[]);

/// The instance command procedure's part before dispatch: "obj Delete" deletes the command (the
/// runtime then releases the object) unless the runtime is itself deleting; returns 1 if done.
int vtkTclHandleInstanceDelete(Tcl_Interp* interp, int argc, char* argv[]);

/// The client data of an instance command that is not a `className`.
int vtkTclWrongObject(Tcl_Interp* interp, const char* className);

/// Registers a class with the runtime for as long as its library is loaded.
class vtkTclClassRegistrar
{
public:
  vtkTclClassRegistrar(const char* className, const char* superclassName,
    vtkTclCommandFunction commandFn);
  ~vtkTclClassRegistrar();
  vtkTclClassRegistrar(const vtkTclClassRegistrar&) = delete;
  vtkTclClassRegistrar& operator=(const vtkTclClassRegistrar&) = delete;

private:
  const char* ClassName;
  vtkTclCommandFunction CommandFn;
};

namespace vtkTclDetail
{
template <typename T, typename = void>
struct HasOwnNew : std::false_type
{
};
template <typename T>
struct HasOwnNew<T, std::enable_if_t<std::is_same<decltype(T::New()), T*>::value>>
  : std::true_type
{
};

template <typename T, typename = void>
struct HasNewInstance : std::false_type
{
};
template <typename T>
struct HasNewInstance<T, std::void_t<decltype(std::declval<T*>()->NewInstance())>>
  : std::true_type
{
};
}

template <typename T>
vtkTclClassTable vtkTclMakeClassTable(const char* className, const char* superclassName,
  vtkTclCppCommandFunction superclassDispatch, vtkTclCommandFunction commandFn,
  const std::vector<vtkTclMethodEntry>& methods)
{
  vtkTclClassTable table;
  table.ClassName = className;
  table.SuperclassName = superclassName;
  table.CommandFn = commandFn;
  table.SuperclassDispatch = superclassDispatch;
  if constexpr (vtkTclDetail::HasOwnNew<T>::value)
  {
    table.New = []() -> vtkObjectBase* { return T::New(); };
  }
  if constexpr (vtkTclDetail::HasNewInstance<T>::value)
  {
    table.NewInstance = [](vtkObjectBase* op) -> vtkObjectBase* {
      return static_cast<T*>(op)->NewInstance();
    };
  }
  table.Cast = [](vtkObjectBase* op) -> void* { return static_cast<T*>(op); };
  table.Methods = &methods;
  return table;
}

#define vtkTclBindingDeclareMacro(cls)                                                       \
  class cls;                                                                                 \
  int cls##Command(ClientData cd, Tcl_Interp* interp, int argc, char* argv[]);               \
  int cls##CppCommand(cls* op, Tcl_Interp* interp, int argc, char* argv[])

#define vtkTclBindingDefineInternalMacro(cls, superName, superDispatch, methods)             \
  namespace                                                                                  \
  {                                                                                          \
  const vtkTclClassTable& cls##TclTable()                                                    \
  {                                                                                          \
    static const vtkTclClassTable table =                                                    \
      vtkTclMakeClassTable<cls>(#cls, superName, superDispatch, cls##Command, methods);      \
    return table;                                                                            \
  }                                                                                          \
  const vtkTclClassRegistrar cls##TclRegistrar(#cls, superName, cls##Command);               \
  }                                                                                          \
  int cls##CppCommand(cls* op, Tcl_Interp* interp, int argc, char* argv[])                   \
  {                                                                                          \
    return vtkTclDispatch(cls##TclTable(), op, interp, argc, argv);                          \
  }                                                                                          \
  int cls##Command(ClientData cd, Tcl_Interp* interp, int argc, char* argv[])                \
  {                                                                                          \
    if (vtkTclHandleInstanceDelete(interp, argc, argv))                                      \
    {                                                                                        \
      return TCL_OK;                                                                         \
    }                                                                                        \
    auto* object = static_cast<vtkObjectBase*>(cd);                                          \
    if (!object || !object->IsA(#cls))                                                       \
    {                                                                                        \
      return vtkTclWrongObject(interp, #cls);                                                \
    }                                                                                        \
    return cls##CppCommand(static_cast<cls*>(object), interp, argc, argv);                   \
  }                                                                                          \
  static_assert(true, "")

/// A bound class whose dispatcher falls through to `super`'s (a bound class too).
#define vtkTclClassBindingMacro(cls, super, methods)                                         \
  vtkTclBindingDefineInternalMacro(cls, #super,                                              \
    ([](vtkObjectBase* op, Tcl_Interp* interp, int argc, char* argv[]) {                     \
      return super##CppCommand(static_cast<cls*>(op), interp, argc, argv);                   \
    }),                                                                                      \
    methods)

/// The root of the chain: no superclass.
#define vtkTclRootClassBindingMacro(cls, methods)                                            \
  vtkTclBindingDefineInternalMacro(cls, "", nullptr, methods)

#endif
