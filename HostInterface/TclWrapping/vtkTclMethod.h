// One script-visible method of a class binding, and vtkTclMethod<T>(), which builds it from a
// member function pointer or from a function (often a lambda) whose first parameter is the
// object:
//
//   vtkTclMethod<vtkTextActor>("SetInput", &vtkTextActor::SetInput,
//     "void SetInput (const char *inputString);")
//   vtkTclMethod<vtkActor2D>("GetPosition",
//     [](vtkActor2D* self) { return vtkTclDoubleVector<2>{ self->GetPosition() }; },
//     "virtual double *GetPosition ();")
//
// The argument count, the argument type words and the conversions follow from the C++ signature
// (see vtkTclConversion.h). Overloads and static methods are written as lambdas; an array
// argument `double a[3]` as a `const std::array<double, 3>&` parameter (three script words); a
// method returning a new reference as a lambda returning vtkSmartPointer<T>::Take(...), so that
// the script's command holds that reference. The documentation text is the comment written
// before the declaration in the class header, empty for most methods.
#ifndef vtkTclMethod_h
#define vtkTclMethod_h

#include "vtkTclConversion.h"

#include <array>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// What a method call returns when one of its arguments does not convert.
constexpr int vtkTclNoConversion = -1;

struct vtkTclMethodEntry
{
  std::string Name;
  int ArgumentCount = 0; // script words after the method name
  // Elements of the argument type list; an array argument is one element, itself a list.
  std::vector<std::string> ArgumentTypes;
  std::string Documentation;
  std::string Declaration;
  // Converts the ArgumentCount words, calls the method and sets the result: TCL_OK, or
  // vtkTclNoConversion when an argument does not convert.
  std::function<int(vtkObjectBase* self, Tcl_Interp* interp, char** words)> Call;
};

namespace vtkTclDetail
{
template <typename A>
using Argument = vtkTclArgument<std::decay_t<A>>;

// Where each argument's words begin.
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

// Arguments taken from the context (the interpreter) have no type word.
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

// Lambdas and other function objects: by their call operator.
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

#endif
