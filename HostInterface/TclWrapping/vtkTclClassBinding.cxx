/*
 * Runs one script call on a VTK object by walking a chain of class tables, from the called
 * command's class towards the root. vtkTclDispatch checks the object and catches exceptions, and
 * Dispatch tries one class; on no match it calls the table's SuperclassDispatch, which enters
 * vtkTclDispatch again with the next table. A call without an interpreter takes a separate path
 * that only computes a cast address. The levels share the interpreter result, so a superclass's
 * listing is written first and the subclass appends to it, while the root clears leftovers.
 */
#include "vtkTclClassBinding.h"

#include <vtkObject.h>
#include <vtkSmartPointer.h>

#include <cstring>
#include <exception>
#include <iterator>
#include <string>

namespace
{
// The standard subcommands that DescribeMethods knows, with their argument types.
struct StandardMethod
{
  const char* Name;
  const char* ArgumentType; // null when it takes none
};
// New must stay at index 0: ForEachListedMethod lists that element by itself and starts the
// placeable ones at PlaceableStandardMethods.
const StandardMethod DescribedStandardMethods[] = { { "New", nullptr },
  { "GetClassName", nullptr }, { "IsA", "string" }, { "NewInstance", nullptr },
  { "SafeDownCast", "vtkObject" } };
// The ones a table may place with vtkTclStandardMethodsMark: all but New.
const std::size_t PlaceableStandardMethods = 1;

bool HasStandardMethodsMark(const std::vector<vtkTclMethodEntry>& methods)
{
  for (const vtkTclMethodEntry& method : methods)
  {
    if (vtkTclIsStandardMethodsMark(method))
    {
      return true;
    }
  }
  return false;
}

// Calls `standard` for each standard subcommand from New on and `own` for each entry of the
// table, in the order ListMethods and DescribeMethods give them.
template <typename Standard, typename Own>
void ForEachListedMethod(
  const std::vector<vtkTclMethodEntry>& methods, const Standard& standard, const Own& own)
{
  // Runs once before the table when there is no mark, otherwise at the mark's position, so a table
  // with one mark lists these four once.
  auto placeable = [&standard]() {
    for (std::size_t i = PlaceableStandardMethods; i < std::size(DescribedStandardMethods); ++i)
    {
      standard(DescribedStandardMethods[i]);
    }
  };
  standard(DescribedStandardMethods[0]);
  if (!HasStandardMethodsMark(methods))
  {
    placeable();
  }
  for (const vtkTclMethodEntry& method : methods)
  {
    if (vtkTclIsStandardMethodsMark(method))
    {
      placeable();
    }
    else
    {
      own(method);
    }
  }
}

bool Is(const char* word, const char* name)
{
  return std::strcmp(word, name) == 0;
}

// The last return serves whatever name the tests above did not match, which for the present list
// is SafeDownCast. A name added to DescribedStandardMethods needs its own branch here.
std::string StandardDeclaration(const char* method, const std::string& className)
{
  if (Is(method, "New"))
  {
    return "static " + className + " *New ();";
  }
  if (Is(method, "GetClassName"))
  {
    return "const char *GetClassName ();";
  }
  if (Is(method, "IsA"))
  {
    return "int IsA (const char *name);";
  }
  if (Is(method, "NewInstance"))
  {
    return className + " *NewInstance ();";
  }
  return "static " + className + " *SafeDownCast (vtkObject* o);";
}

// The count is in script words, not C++ parameters: an array of three doubles prints "with 3
// args", and a count of 0 prints the name alone.
void AppendMethodLine(Tcl_Interp* interp, const std::string& name, int argumentCount)
{
  std::string line = "  " + name;
  if (argumentCount == 1)
  {
    line += "\t with 1 arg";
  }
  else if (argumentCount > 1)
  {
    line += "\t with " + std::to_string(argumentCount) + " args";
  }
  line += "\n";
  Tcl_AppendResult(interp, line.c_str(), nullptr);
}

// Leaves a five-element list as the result: name, argument types, documentation, declaration,
// class name. The types form a nested list, in which an array argument such as "float float float"
// stays one element.
void SetDescription(Tcl_Interp* interp, const std::string& name,
  const std::vector<std::string>& argumentTypes, const std::string& documentation,
  const std::string& declaration, const char* className)
{
  Tcl_Obj* types = Tcl_NewListObj(0, nullptr);
  for (const std::string& type : argumentTypes)
  {
    Tcl_ListObjAppendElement(nullptr, types, Tcl_NewStringObj(type.c_str(), -1));
  }
  Tcl_Obj* words[5] = { Tcl_NewStringObj(name.c_str(), -1), types,
    Tcl_NewStringObj(documentation.c_str(), -1), Tcl_NewStringObj(declaration.c_str(), -1),
    Tcl_NewStringObj(className, -1) };
  Tcl_SetObjResult(interp, Tcl_NewListObj(5, words));
}

// The superclass goes first and its status is ignored, so the text runs from the root class down
// to this one. Only the root resets the result; a reset at another level would erase what its
// superclasses wrote.
int ListMethods(const vtkTclClassTable& table, vtkObjectBase* op, Tcl_Interp* interp, int argc,
  char* argv[])
{
  if (table.SuperclassDispatch)
  {
    table.SuperclassDispatch(op, interp, argc, argv);
  }
  else
  {
    Tcl_ResetResult(interp);
  }
  Tcl_AppendResult(interp, "Methods from ", table.ClassName, ":\n", nullptr);
  AppendMethodLine(interp, "GetSuperClassName", 0);
  ForEachListedMethod(*table.Methods,
    [interp](const StandardMethod& method) {
      AppendMethodLine(interp, method.Name, method.ArgumentType ? 1 : 0);
    },
    [interp](const vtkTclMethodEntry& method) {
      AppendMethodLine(interp, method.Name, method.ArgumentCount);
    });
  return TCL_OK;
}

int DescribeMethods(const vtkTclClassTable& table, vtkObjectBase* op, Tcl_Interp* interp,
  int argc, char* argv[])
{
  if (argc > 3)
  {
    Tcl_SetResult(interp,
      const_cast<char*>("Wrong number of arguments: object DescribeMethods <MethodName>"),
      TCL_STATIC);
    return TCL_ERROR;
  }
  // Without a method name the result is a flat list of names, built root first like ListMethods.
  // Overloads appear once per table entry, and GetSuperClassName is not among the names.
  if (argc == 2)
  {
    if (table.SuperclassDispatch)
    {
      table.SuperclassDispatch(op, interp, argc, argv);
    }
    else
    {
      Tcl_ResetResult(interp);
    }
    ForEachListedMethod(*table.Methods,
      [interp](const StandardMethod& method) { Tcl_AppendElement(interp, method.Name); },
      [interp](const vtkTclMethodEntry& method) {
        Tcl_AppendElement(interp, method.Name.c_str());
      });
    return TCL_OK;
  }
  // Superclasses are asked first, so a name bound at several levels is described by the class
  // nearest the root. If they fail, their error text is replaced below.
  if (table.SuperclassDispatch && table.SuperclassDispatch(op, interp, argc, argv) == TCL_OK)
  {
    return TCL_OK;
  }
  const char* name = argv[2];
  for (const StandardMethod& method : DescribedStandardMethods)
  {
    if (Is(name, method.Name))
    {
      std::vector<std::string> types;
      if (method.ArgumentType)
      {
        types.emplace_back(method.ArgumentType);
      }
      SetDescription(
        interp, name, types, "", StandardDeclaration(name, table.ClassName), table.ClassName);
      return TCL_OK;
    }
  }
  // Entries are compared by name alone, so of several overloads the first in the table is the one
  // described.
  for (const vtkTclMethodEntry& method : *table.Methods)
  {
    if (!vtkTclIsStandardMethodsMark(method) && method.Name == name)
    {
      SetDescription(interp, method.Name, method.ArgumentTypes, method.Documentation,
        method.Declaration, table.ClassName);
      return TCL_OK;
    }
  }
  Tcl_SetResult(interp, const_cast<char*>("Could not find method"), TCL_STATIC);
  return TCL_ERROR;
}

// The request of vtkTclGetPointerFromObject: the object's address as class argv[1], in argv[2].
int TypeCast(const vtkTclClassTable& table, vtkObjectBase* op, int argc, char* argv[])
{
  // Here argv[0] holds the request word rather than a command name, and argv[2] is an output slot
  // that receives a raw address, not text.
  if (argc < 3 || !Is(argv[0], "DoTypecasting"))
  {
    return TCL_ERROR;
  }
  if (Is(argv[1], table.ClassName))
  {
    // The address is taken after a cast to this exact class, which lets the caller turn the void
    // pointer back into that type. For a vtkProp asked for as "vtkObject", the vtkProp level does
    // not match and the vtkObject level fills the slot.
    argv[2] = static_cast<char*>(table.Cast(op));
    return TCL_OK;
  }
  if (!table.SuperclassDispatch)
  {
    return TCL_ERROR;
  }
  return table.SuperclassDispatch(op, nullptr, argc, argv) == TCL_OK ? TCL_OK : TCL_ERROR;
}

int Dispatch(const vtkTclClassTable& table, vtkObjectBase* op, Tcl_Interp* interp, int argc,
  char* argv[])
{
  if (argc < 2)
  {
    if (interp)
    {
      Tcl_SetResult(interp, const_cast<char*>("Could not find requested method."), TCL_STATIC);
    }
    return TCL_ERROR;
  }
  // This must come before the method tests, since those write to the interpreter result. The null
  // interpreter is passed up the chain, so superclass levels take this branch too.
  if (!interp)
  {
    return TypeCast(table, op, argc, argv);
  }
  const char* method = argv[1];
  if (Is(method, "GetSuperClassName"))
  {
    Tcl_SetResult(interp, const_cast<char*>(table.SuperclassName), TCL_VOLATILE);
    return TCL_OK;
  }
  if (Is(method, "New") && argc == 2)
  {
    if (!table.New)
    {
      Tcl_ResetResult(interp);
      Tcl_AppendResult(interp, table.ClassName, " is abstract: it has no New", nullptr);
      return TCL_ERROR;
    }
    // Take adopts the reference that New returned without adding one. The command holds a
    // reference of its own, so the object outlives this local pointer.
    vtkSmartPointer<vtkObjectBase> created = vtkSmartPointer<vtkObjectBase>::Take(table.New());
    vtkTclGetOwnedObjectFromPointer(interp, created, table.ClassName);
    return TCL_OK;
  }
  if (Is(method, "GetClassName") && argc == 2)
  {
    Tcl_SetResult(interp, const_cast<char*>(op->GetClassName()), TCL_VOLATILE);
    return TCL_OK;
  }
  if (Is(method, "IsA") && argc == 3)
  {
    Tcl_SetObjResult(interp, Tcl_NewIntObj(op->IsA(argv[2]) ? 1 : 0));
    return TCL_OK;
  }
  if (Is(method, "NewInstance") && argc == 2 && table.NewInstance)
  {
    vtkSmartPointer<vtkObjectBase> created =
      vtkSmartPointer<vtkObjectBase>::Take(table.NewInstance(op));
    vtkTclGetOwnedObjectFromPointer(interp, created, table.ClassName);
    return TCL_OK;
  }
  if (Is(method, "SafeDownCast") && argc == 3)
  {
    int error = 0;
    auto* other =
      static_cast<vtkObject*>(vtkTclGetPointerFromObject(argv[2], "vtkObject", interp, error));
    // A failed lookup does not end the call: it falls through to the own methods and then the
    // superclass. An object that is found but is not of this class gives a null cast instead.
    if (!error)
    {
      vtkObjectBase* cast = other && other->IsA(table.ClassName) ? other : nullptr;
      vtkTclGetObjectFromPointer(interp, cast, table.ClassName);
      return TCL_OK;
    }
  }
  for (const vtkTclMethodEntry& entry : *table.Methods)
  {
    // The two extra words are the command and the method, so "obj SetVisibility 1" has argc 3 and
    // fits an entry with ArgumentCount 1. The mark must be skipped because its name is empty and
    // its Call is unset: "obj {}" would otherwise match it and invoke an empty function.
    if (!vtkTclIsStandardMethodsMark(entry) && entry.Name == method &&
      argc == 2 + entry.ArgumentCount)
    {
      int status = entry.Call(op, interp, argv + 2);
      // A failed conversion moves on to the next entry, which is how overloads with equal word
      // counts are told apart. When several would convert, table order decides.
      if (status != vtkTclNoConversion)
      {
        return status;
      }
    }
  }
  if (Is(method, "ListInstances"))
  {
    vtkTclListInstances(interp, reinterpret_cast<ClientData>(table.CommandFn));
    return TCL_OK;
  }
  if (Is(method, "ListMethods"))
  {
    return ListMethods(table, op, interp, argc, argv);
  }
  if (Is(method, "DescribeMethods"))
  {
    return DescribeMethods(table, op, interp, argc, argv);
  }
  if (table.SuperclassDispatch)
  {
    return table.SuperclassDispatch(op, interp, argc, argv) == TCL_OK ? TCL_OK : TCL_ERROR;
  }
  // Reached only at the root. The reset drops conversion messages left by entries that were tried
  // and rejected on the way up.
  Tcl_ResetResult(interp);
  Tcl_AppendResult(interp, "Object named: ", argv[0], ", could not find requested method: ",
    method, "\nor the method was called with incorrect arguments.\n", nullptr);
  return TCL_ERROR;
}
}

// Superclass levels pass through here as well, so an exception is caught at the level whose method
// threw it and the levels below it just see TCL_ERROR. Only types derived from std::exception are
// caught.
int vtkTclDispatch(const vtkTclClassTable& table, vtkObjectBase* op, Tcl_Interp* interp,
  int argc, char* argv[])
{
  if (!op)
  {
    return interp ? vtkTclWrongObject(interp, table.ClassName) : TCL_ERROR;
  }
  try
  {
    return Dispatch(table, op, interp, argc, argv);
  }
  catch (const std::exception& e)
  {
    if (interp)
    {
      Tcl_AppendResult(interp, "Uncaught exception: ", e.what(), "\n", nullptr);
    }
    return TCL_ERROR;
  }
}

// A return of 0 tells the command procedure to carry on with normal dispatch; that includes a
// "Delete" arriving while the runtime is deleting. After a return of 1 the caller must not use the
// object, as deleting the command may have released it.
int vtkTclHandleInstanceDelete(Tcl_Interp* interp, int argc, char* argv[])
{
  if (!interp || argc != 2 || !Is(argv[1], "Delete") || vtkTclInDelete(interp))
  {
    return 0;
  }
  Tcl_DeleteCommand(interp, argv[0]);
  return 1;
}

int vtkTclWrongObject(Tcl_Interp* interp, const char* className)
{
  if (interp)
  {
    Tcl_ResetResult(interp);
    Tcl_AppendResult(interp, "the command's object is not a ", className, nullptr);
  }
  return TCL_ERROR;
}

// The name is kept as a pointer, not copied, so it must outlive the registrar; the binding macro
// passes a string literal. The method table is not needed yet, since it is built on the first
// dispatch.
vtkTclClassRegistrar::vtkTclClassRegistrar(const char* className, const char* superclassName,
  vtkTclCommandFunction commandFn)
  : ClassName(className)
  , CommandFn(commandFn)
{
  vtkTclRegisterClass(className, superclassName, commandFn);
}

// Passes the same name and function pair that the constructor registered.
vtkTclClassRegistrar::~vtkTclClassRegistrar()
{
  vtkTclUnregisterClass(this->ClassName, this->CommandFn);
}
