/// One script-visible method of a class binding, and vtkTclMethod<T>(), which builds it from a
/// member function pointer or from a function (often a lambda) whose first parameter is the
/// object:
///
///   vtkTclMethod<vtkTextActor>("SetInput", &vtkTextActor::SetInput,
///     "void SetInput (const char *inputString);")
///   vtkTclMethod<vtkActor2D>("GetPosition",
///     [](vtkActor2D* self) { return vtkTclDoubleVector<2>{ self->GetPosition() }; },
///     "virtual double *GetPosition ();")
///
/// The argument count, the argument type words and the conversions follow from the C++ signature
/// (see vtkTclConversion.h). Overloads and static methods are written as lambdas; an array
/// argument `double a[3]` as a `const std::array<double, 3>&` parameter (three script words); a
/// method returning a new reference as a lambda returning vtkSmartPointer<T>::Take(...), so that
/// the script's command holds that reference. The documentation text is the comment written
/// before the declaration in the class header, empty for most methods.
///
/// Entries whose declaration follows from the name and the C++ types, in the spelling the tables
/// use ("double GetTiltAngle ();", "void SetTiltAngle (double );", "char *GetName ();"):
///
///   vtkTclMethod<vtkFoo>("Render", &vtkFoo::Render)          // "void Render ();"
///   vtkTclProperty<vtkFoo>("Size", &vtkFoo::GetSize, &vtkFoo::SetSize)
///   vtkTclProperty<vtkFoo>("Matrix", &vtkFoo::SetMatrix, &vtkFoo::GetMatrix, "matrix")
///   vtkTclVectorProperty<vtkFoo, 3>("Center", &vtkFoo::GetCenter, &vtkFoo::SetCenter)
///
/// A property gives its getter and setter entries in the order the accessors are passed, so a
/// table can follow its class header; the setter's parameter is spelled as the getter's result
/// (a string property's setter is declared "(char *)") and named as given (unnamed by default).
/// A vector property of vtkGetVectorNMacro / vtkSetVectorNMacro gives three entries: the getter
/// ("double  *GetCenter ();", N numbers as the result), the setter taking N words
/// ("void SetCenter (double , double , double );") and its array form, which has the same count
/// ("void SetCenter (double  a\[3\]);"); VTK's array setter sets the N values, so both script
/// forms call it. A table mixing single entries and such groups is made with vtkTclMethodTable.
#ifndef vtkTclMethod_h
#define vtkTclMethod_h

#include "vtkTclConversion.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

/// What a method call returns when one of its arguments does not convert.
constexpr int vtkTclNoConversion = -1;

struct vtkTclMethodEntry
{
  std::string Name;
  int ArgumentCount = 0; // script words after the method name
  /// Elements of the argument type list; an array argument is one element, itself a list.
  std::vector<std::string> ArgumentTypes;
  std::string Documentation;
  std::string Declaration;
  /// Converts the ArgumentCount words, calls the method and sets the result: TCL_OK, or
  /// vtkTclNoConversion when an argument does not convert.
  std::function<int(vtkObjectBase* self, Tcl_Interp* interp, char** words)> Call;
};

namespace vtkTclDetail
{
template <typename A>
using Argument = vtkTclArgument<std::decay_t<A>>;

/// Where each argument's words begin.
template <typename... A>
constexpr std::array<int, sizeof...(A) + 1> WordOffsets()
{
  std::array<int, sizeof...(A) + 1> offsets{};
  const int counts[] = { 0, Argument<A>::Count... };
  for (std::size_t i = 0; i < sizeof...(A); ++i)
  {
    offsets[i + 1] = offsets[i] + counts[i + 1];
  }
  return offsets;
}

template <typename T, typename R, typename... A, typename F, std::size_t... I>
int Invoke(const F& function, vtkObjectBase* self, Tcl_Interp* interp, char** words,
  std::index_sequence<I...>)
{
  constexpr std::array<int, sizeof...(A) + 1> offsets = WordOffsets<A...>();
  std::tuple<typename Argument<A>::Holder...> holders;
  bool converted = true;
  (void)offsets;
  (void)words;
  ((converted =
       converted && Argument<A>::Convert(interp, words + offsets[I], std::get<I>(holders))),
    ...);
  if (!converted)
  {
    return vtkTclNoConversion;
  }
  // Left-over conversion messages of methods tried before must not mix with this result.
  Tcl_ResetResult(interp);
  T* object = static_cast<T*>(self);
  if constexpr (std::is_void<R>::value)
  {
    function(object, Argument<A>::Get(std::get<I>(holders))...);
    Tcl_ResetResult(interp);
  }
  else
  {
    vtkTclResult<std::decay_t<R>>::Set(
      interp, function(object, Argument<A>::Get(std::get<I>(holders))...));
  }
  return TCL_OK;
}

/// Arguments taken from the context (the interpreter) have no type word.
template <typename A>
void AppendType(std::vector<std::string>& types)
{
  if (Argument<A>::Count > 0)
  {
    types.push_back(Argument<A>::Type());
  }
}

template <typename T, typename R, typename... A, typename F>
vtkTclMethodEntry MakeEntry(const char* name, F function, const char* declaration,
  const char* documentation)
{
  vtkTclMethodEntry entry;
  entry.Name = name;
  entry.ArgumentCount = (0 + ... + Argument<A>::Count);
  (AppendType<A>(entry.ArgumentTypes), ...);
  entry.Documentation = documentation ? documentation : "";
  entry.Declaration = declaration ? declaration : "";
  entry.Call = [function](vtkObjectBase* self, Tcl_Interp* interp, char** words) {
    return Invoke<T, R, A...>(function, self, interp, words, std::index_sequence_for<A...>{});
  };
  return entry;
}

template <typename T, typename Signature>
struct Callable;

template <typename T, typename R, typename P, typename... A>
struct Callable<T, R (*)(P*, A...)>
{
  static_assert(std::is_base_of<P, T>::value, "the function must take the bound class");
  template <typename F>
  static vtkTclMethodEntry Make(const char* name, F f, const char* decl, const char* doc)
  {
    return MakeEntry<T, R, A...>(name, [f](T* self, A... a) -> R { return f(self, a...); },
      decl, doc);
  }
};

template <typename T, typename R, typename L, typename P, typename... A>
struct Callable<T, R (L::*)(P*, A...) const>
{
  static_assert(std::is_base_of<P, T>::value, "the function must take the bound class");
  template <typename F>
  static vtkTclMethodEntry Make(const char* name, F f, const char* decl, const char* doc)
  {
    return MakeEntry<T, R, A...>(name, f, decl, doc);
  }
};

template <typename T, typename R, typename B, typename... A>
struct Member
{
  static_assert(std::is_base_of<B, T>::value, "the method must belong to the bound class");
  template <typename M>
  static vtkTclMethodEntry Make(const char* name, M method, const char* decl, const char* doc)
  {
    return MakeEntry<T, R, A...>(name,
      [method](T* self, A... a) -> R { return (self->*method)(a...); }, decl, doc);
  }
};

template <typename T, typename R, typename B, typename... A>
struct Callable<T, R (B::*)(A...)> : Member<T, R, B, A...>
{
};

template <typename T, typename R, typename B, typename... A>
struct Callable<T, R (B::*)(A...) const> : Member<T, R, B, A...>
{
};

template <typename T, typename F, typename Enable = void>
struct Dispatch : Callable<T, std::decay_t<F>>
{
};

/// Lambdas and other function objects: by their call operator.
template <typename T, typename F>
struct Dispatch<T, F, std::void_t<decltype(&F::operator())>>
  : Callable<T, decltype(&F::operator())>
{
};
}

template <typename T, typename F>
vtkTclMethodEntry vtkTclMethod(const char* name, F function, const char* declaration,
  const char* documentation = "")
{
  return vtkTclDetail::Dispatch<T, std::decay_t<F>>::Make(
    name, function, declaration, documentation);
}

namespace vtkTclDetail
{
template <typename A>
constexpr bool NoSpelling = !std::is_same<A, A>::value;

/// A value type is followed by a space ("double "), a pointer ends in its star ("char *").
template <typename A>
std::string DeclaredType()
{
  if constexpr (std::is_same<A, void>::value)
  {
    return "void ";
  }
  else if constexpr (std::is_same<A, bool>::value)
  {
    return "bool ";
  }
  else if constexpr (std::is_same<A, int>::value)
  {
    return "int ";
  }
  else if constexpr (std::is_same<A, double>::value)
  {
    return "double ";
  }
  else if constexpr (std::is_same<A, char*>::value)
  {
    return "char *";
  }
  else if constexpr (std::is_same<A, const char*>::value)
  {
    return "const char *";
  }
  else if constexpr (std::is_pointer<A>::value &&
    std::is_base_of<vtkObjectBase, std::remove_pointer_t<A>>::value)
  {
    return std::string(vtkTclClassName<std::remove_pointer_t<A>>()) + " *";
  }
  else
  {
    static_assert(NoSpelling<A>, "no declaration spelling for this type: write it out");
    return std::string();
  }
}

/// "R name (A1 p1, A2 p2);"; a parameter without a name is its type alone: "(double , double )".
template <typename R, typename... A>
std::string Declaration(const std::string& name, const std::vector<std::string>& parameterNames)
{
  const std::vector<std::string> types = { DeclaredType<A>()... };
  std::string text = DeclaredType<R>() + name + " (";
  for (std::size_t i = 0; i < types.size(); ++i)
  {
    text += (i ? ", " : "") + types[i] + (i < parameterNames.size() ? parameterNames[i] : "");
  }
  return text + ");";
}
}

/// A member function declared from its signature, its parameters unnamed.
template <typename T, typename R, typename B, typename... A>
vtkTclMethodEntry vtkTclMethod(const char* name, R (B::*method)(A...))
{
  return vtkTclMethod<T>(name, method, vtkTclDetail::Declaration<R, A...>(name, {}).c_str());
}

namespace vtkTclDetail
{
template <typename T, typename R, typename B>
vtkTclMethodEntry Getter(const std::string& property, R (B::*getter)())
{
  return vtkTclMethod<T>(("Get" + property).c_str(), getter);
}

/// Declared with the property's type, which is the getter's result.
template <typename T, typename Type, typename A, typename B>
vtkTclMethodEntry Setter(const std::string& property, void (B::*setter)(A), const char* parameter)
{
  const std::string name = "Set" + property;
  return vtkTclMethod<T>(
    name.c_str(), setter, Declaration<void, Type>(name, { parameter }).c_str());
}

template <std::size_t, typename V>
using Repeated = V;

template <typename T, std::size_t... I>
vtkTclMethodEntry VectorSetter(
  const std::string& name, void (T::*setter)(const double*), std::index_sequence<I...>)
{
  return vtkTclMethod<T>(name.c_str(),
    [setter](T* self, Repeated<I, double>... values) {
      const double array[] = { values... };
      (self->*setter)(array);
    },
    Declaration<void, Repeated<I, double>...>(name, {}).c_str());
}
}

/// The getter's entry, then the setter's.
template <typename T, typename R, typename BG, typename A, typename BS>
std::vector<vtkTclMethodEntry> vtkTclProperty(const std::string& property, R (BG::*getter)(),
  void (BS::*setter)(A), const char* setterParameter = "")
{
  return { vtkTclDetail::Getter<T>(property, getter),
    vtkTclDetail::Setter<T, R>(property, setter, setterParameter) };
}

/// The setter's entry, then the getter's.
template <typename T, typename A, typename BS, typename R, typename BG>
std::vector<vtkTclMethodEntry> vtkTclProperty(const std::string& property,
  void (BS::*setter)(A), R (BG::*getter)(), const char* setterParameter = "")
{
  return { vtkTclDetail::Setter<T, R>(property, setter, setterParameter),
    vtkTclDetail::Getter<T>(property, getter) };
}

/// The getter's entry, the N-word setter's and the array setter's.
template <typename T, int N>
std::vector<vtkTclMethodEntry> vtkTclVectorProperty(
  const std::string& property, double* (T::*getter)(), void (T::*setter)(const double*))
{
  const std::string get = "Get" + property;
  const std::string set = "Set" + property;
  // The vector macros' declarations set the element type and the star apart.
  const std::string element = vtkTclDetail::DeclaredType<double>();
  return { vtkTclMethod<T>(get.c_str(),
             [getter](T* self) { return vtkTclDoubleVector<N>{ (self->*getter)() }; },
             (element + " *" + get + " ();").c_str()),
    vtkTclDetail::VectorSetter<T>(set, setter, std::make_index_sequence<N>{}),
    vtkTclMethod<T>(set.c_str(),
      [setter](T* self, const std::array<double, N>& values) { (self->*setter)(values.data()); },
      ("void " + set + " (" + element + " a\\[" + std::to_string(N) + "\\]);").c_str()) };
}

/// A mark in a table where the standard subcommands after "New" (GetClassName, IsA, NewInstance,
/// SafeDownCast) are listed, for a class whose header declares some of its own methods before
/// them: ListMethods and DescribeMethods then give GetSuperClassName and New, the entries before
/// the mark, those four, and the entries after it. Without a mark all six come first.
inline vtkTclMethodEntry vtkTclStandardMethodsMark()
{
  return vtkTclMethodEntry();
}

/// Whether a table entry is the mark of vtkTclStandardMethodsMark rather than a method.
inline bool vtkTclIsStandardMethodsMark(const vtkTclMethodEntry& entry)
{
  return !entry.Call;
}

/// One element of vtkTclMethodTable's list: an entry, or the entries of a property.
struct vtkTclMethodGroup
{
  vtkTclMethodGroup(vtkTclMethodEntry entry)
    : Entries{ std::move(entry) }
  {
  }
  vtkTclMethodGroup(std::vector<vtkTclMethodEntry> entries)
    : Entries(std::move(entries))
  {
  }
  std::vector<vtkTclMethodEntry> Entries;
};

/// A class's table: the entries of the groups, in order.
inline std::vector<vtkTclMethodEntry> vtkTclMethodTable(
  std::initializer_list<vtkTclMethodGroup> groups)
{
  std::vector<vtkTclMethodEntry> table;
  for (const vtkTclMethodGroup& group : groups)
  {
    table.insert(table.end(), group.Entries.begin(), group.Entries.end());
  }
  return table;
}

#endif
