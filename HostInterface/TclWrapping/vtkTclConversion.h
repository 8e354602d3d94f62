/// Conversions between script words and C++ values for the table-driven class bindings.
///
/// vtkTclArgument<A> turns Count script words into an argument of type A (int and bool with
/// Tcl_GetInt, double and float with Tcl_GetDouble, other integers as wide integers with a range
/// check, strings as the text, VTK object pointers by command name and declared class,
/// std::array<double, N> from N words); a Tcl_Interp* parameter takes no word and receives the
/// interpreter. A `char*` argument receives a private copy of the text,
/// so a method that writes to it cannot corrupt the interpreter's strings.
/// vtkTclResult<R> leaves a result of type R as the interpreter result: numbers as text, strings
/// copied (null gives an empty result), VTK object pointers as their command names,
/// vtkSmartPointer<T> as a command that holds its own reference (for methods returning a new
/// object), and vtkTclDoubleVector<N> (a `double*` of N elements) as " v1 v2 ... vN".
#ifndef vtkTclConversion_h
#define vtkTclConversion_h

#include "vtkTclUtil.h"

#include <vtkObjectBase.h>
#include <vtkSmartPointer.h>

#include <tcl.h>

#include <array>
#include <cstdio>
#include <limits>
#include <string>
#include <type_traits>
#include <typeinfo>

/// The class name of a VTK class as scripts know it (its C++ name).
std::string vtkTclTypeName(const std::type_info& type);

template <typename T>
const char* vtkTclClassName()
{
  static const std::string name = vtkTclTypeName(typeid(T));
  return name.c_str();
}

/// A `double*` result of N elements; a null pointer gives an empty result.
template <int N>
struct vtkTclDoubleVector
{
  const double* Values;
};

template <typename A, typename Enable = void>
struct vtkTclArgument; // no conversion for this type: the binding does not compile

template <>
struct vtkTclArgument<int>
{
  using Holder = int;
  static constexpr int Count = 1;
  static std::string Type() { return "int"; }
  static bool Convert(Tcl_Interp* interp, char** words, Holder& value)
  {
    return Tcl_GetInt(interp, words[0], &value) == TCL_OK;
  }
  static int Get(Holder& value) { return value; }
};

template <>
struct vtkTclArgument<bool>
{
  using Holder = bool;
  static constexpr int Count = 1;
  static std::string Type() { return "bool"; }
  static bool Convert(Tcl_Interp* interp, char** words, Holder& value)
  {
    int number = 0;
    if (Tcl_GetInt(interp, words[0], &number) != TCL_OK)
    {
      return false;
    }
    value = number != 0;
    return true;
  }
  static bool Get(Holder& value) { return value; }
};

/// Integers other than int and bool (tags, times, sizes).
template <typename A>
struct vtkTclArgument<A,
  std::enable_if_t<std::is_integral<A>::value && !std::is_same<A, int>::value &&
    !std::is_same<A, bool>::value>>
{
  using Holder = A;
  static constexpr int Count = 1;
  static std::string Type() { return std::is_unsigned<A>::value ? "unsigned long" : "long"; }
  static bool Convert(Tcl_Interp* interp, char** words, Holder& value)
  {
    Tcl_Obj* word = Tcl_NewStringObj(words[0], -1);
    Tcl_IncrRefCount(word);
    Tcl_WideInt number = 0;
    bool ok = Tcl_GetWideIntFromObj(interp, word, &number) == TCL_OK;
    Tcl_DecrRefCount(word);
    if (!ok)
    {
      return false;
    }
    if (std::is_unsigned<A>::value ? number < 0 ||
          static_cast<unsigned long long>(number) > std::numeric_limits<A>::max()
                                   : number < static_cast<Tcl_WideInt>(std::numeric_limits<A>::min()) ||
          number > static_cast<Tcl_WideInt>(std::numeric_limits<A>::max()))
    {
      return false;
    }
    value = static_cast<A>(number);
    return true;
  }
  static A Get(Holder& value) { return value; }
};

template <typename A>
struct vtkTclArgument<A, std::enable_if_t<std::is_floating_point<A>::value>>
{
  using Holder = double;
  static constexpr int Count = 1;
  static std::string Type() { return "float"; }
  static bool Convert(Tcl_Interp* interp, char** words, Holder& value)
  {
    return Tcl_GetDouble(interp, words[0], &value) == TCL_OK;
  }
  static A Get(Holder& value) { return static_cast<A>(value); }
};

template <>
struct vtkTclArgument<const char*>
{
  using Holder = const char*;
  static constexpr int Count = 1;
  static std::string Type() { return "string"; }
  static bool Convert(Tcl_Interp*, char** words, Holder& value)
  {
    value = words[0];
    return true;
  }
  static const char* Get(Holder& value) { return value; }
};

template <>
struct vtkTclArgument<char*>
{
  using Holder = std::string;
  static constexpr int Count = 1;
  static std::string Type() { return "string"; }
  static bool Convert(Tcl_Interp*, char** words, Holder& value)
  {
    value = words[0];
    return true;
  }
  static char* Get(Holder& value) { return &value[0]; }
};

template <>
struct vtkTclArgument<std::string>
{
  using Holder = std::string;
  static constexpr int Count = 1;
  static std::string Type() { return "string"; }
  static bool Convert(Tcl_Interp*, char** words, Holder& value)
  {
    value = words[0];
    return true;
  }
  static const std::string& Get(Holder& value) { return value; }
};

template <typename T>
struct vtkTclArgument<T*, std::enable_if_t<std::is_base_of<vtkObjectBase, T>::value>>
{
  using Holder = T*;
  static constexpr int Count = 1;
  static std::string Type() { return vtkTclClassName<T>(); }
  static bool Convert(Tcl_Interp* interp, char** words, Holder& value)
  {
    int error = 0;
    void* object = vtkTclGetPointerFromObject(words[0], vtkTclClassName<T>(), interp, error);
    value = static_cast<T*>(object);
    return error == 0;
  }
  static T* Get(Holder& value) { return value; }
};

/// Not a script word: the interpreter running the call, for methods that need one.
template <>
struct vtkTclArgument<Tcl_Interp*>
{
  using Holder = Tcl_Interp*;
  static constexpr int Count = 0;
  static std::string Type() { return std::string(); }
  static bool Convert(Tcl_Interp* interp, char**, Holder& value)
  {
    value = interp;
    return true;
  }
  static Tcl_Interp* Get(Holder& value) { return value; }
};

template <std::size_t N>
struct vtkTclArgument<std::array<double, N>>
{
  using Holder = std::array<double, N>;
  static constexpr int Count = static_cast<int>(N);
  /// One element of the argument type list: itself a list of N "float" words.
  static std::string Type()
  {
    std::string words;
    for (std::size_t i = 0; i < N; ++i)
    {
      words += i ? " float" : "float";
    }
    return words;
  }
  static bool Convert(Tcl_Interp* interp, char** words, Holder& value)
  {
    for (std::size_t i = 0; i < N; ++i)
    {
      if (Tcl_GetDouble(interp, words[i], &value[i]) != TCL_OK)
      {
        return false;
      }
    }
    return true;
  }
  static const Holder& Get(Holder& value) { return value; }
};

template <typename R, typename Enable = void>
struct vtkTclResult; // no conversion for this type: the binding does not compile

template <typename R>
struct vtkTclResult<R, std::enable_if_t<std::is_integral<R>::value>>
{
  static void Set(Tcl_Interp* interp, R value)
  {
    std::string text = std::is_same<R, bool>::value || std::is_same<R, int>::value
      ? std::to_string(static_cast<int>(value))
      : std::to_string(value);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), -1));
  }
};

template <typename R>
struct vtkTclResult<R, std::enable_if_t<std::is_floating_point<R>::value>>
{
  static void Set(Tcl_Interp* interp, R value)
  {
    char text[TCL_DOUBLE_SPACE];
    Tcl_PrintDouble(interp, static_cast<double>(value), text);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(text, -1));
  }
};

template <typename R>
struct vtkTclResult<R,
  std::enable_if_t<std::is_same<R, const char*>::value || std::is_same<R, char*>::value>>
{
  static void Set(Tcl_Interp* interp, const char* value)
  {
    Tcl_ResetResult(interp);
    if (value)
    {
      Tcl_SetObjResult(interp, Tcl_NewStringObj(value, -1));
    }
  }
};

template <>
struct vtkTclResult<std::string>
{
  static void Set(Tcl_Interp* interp, const std::string& value)
  {
    Tcl_SetObjResult(interp, Tcl_NewStringObj(value.c_str(), static_cast<int>(value.size())));
  }
};

template <typename T>
struct vtkTclResult<T*, std::enable_if_t<std::is_base_of<vtkObjectBase, T>::value>>
{
  static void Set(Tcl_Interp* interp, T* value)
  {
    vtkTclGetObjectFromPointer(interp, static_cast<vtkObjectBase*>(value), vtkTclClassName<T>());
  }
};

template <typename T>
struct vtkTclResult<vtkSmartPointer<T>>
{
  static void Set(Tcl_Interp* interp, const vtkSmartPointer<T>& value)
  {
    vtkTclGetOwnedObjectFromPointer(interp, value.GetPointer(), vtkTclClassName<T>());
  }
};

template <int N>
struct vtkTclResult<vtkTclDoubleVector<N>>
{
  static void Set(Tcl_Interp* interp, const vtkTclDoubleVector<N>& value)
  {
    Tcl_ResetResult(interp);
    if (!value.Values)
    {
      return;
    }
    std::string text;
    char number[TCL_DOUBLE_SPACE];
    for (int i = 0; i < N; ++i)
    {
      Tcl_PrintDouble(interp, value.Values[i], number);
      text += ' ';
      text += number;
    }
    Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), -1));
  }
};

#endif
