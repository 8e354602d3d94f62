// A Tcl interpreter for one test, with the script runtime's creation commands the test
// registers: runs scripts that must succeed (Ok) or fail (Fails) and returns their result text,
// and turns objects into command names and back. Tk, or any other package, comes in only where
// a test asks for it (Initialize(Tk_Init)), so this header needs no Tk. AcuvaneTclTest is the
// same interpreter as a fixture, for this->Ok(...) in TEST_F bodies. Programs that include it
// link TclWrapping.
#ifndef AcuvaneTclInterp_h
#define AcuvaneTclInterp_h

#include "vtkTclUtil.h"

#include <vtkObjectBase.h>

#include <gtest/gtest.h>

#include <tcl.h>

#include <string>

class AcuvaneTclInterp
{
public:
  struct Reply
  {
    int Code;
    std::string Result;
  };

  AcuvaneTclInterp()
  {
    Tcl_FindExecutable(nullptr);
    this->Interp = Tcl_CreateInterp();
  }
  ~AcuvaneTclInterp()
  {
    if (this->Interp)
    {
      Tcl_DeleteInterp(this->Interp);
    }
  }
  AcuvaneTclInterp(const AcuvaneTclInterp&) = delete;
  AcuvaneTclInterp& operator=(const AcuvaneTclInterp&) = delete;

  // Runs a package's initialiser (Tcl_Init, Tk_Init, a module's _Init); false, and a failure
  // that says why, when it does not succeed.
  bool Initialize(int (*initialize)(Tcl_Interp*))
  {
    const bool ok = initialize(this->Interp) == TCL_OK;
    EXPECT_TRUE(ok) << Tcl_GetStringResult(this->Interp);
    return ok;
  }

  // The creation command `className` making instances of T that `command` dispatches.
  template <class T>
  void Register(const char* className, vtkTclCommandFunction command)
  {
    EXPECT_EQ(vtkTclCreateNew(this->Interp, className, vtkTclNewObject<T>, command), TCL_OK)
      << className;
  }

  Reply Eval(const std::string& script)
  {
    const int code = Tcl_EvalEx(this->Interp, script.c_str(), -1, TCL_EVAL_GLOBAL);
    return { code, Tcl_GetStringResult(this->Interp) };
  }

  // The result of a script that must succeed.
  std::string Ok(const std::string& script)
  {
    const Reply reply = this->Eval(script);
    EXPECT_EQ(reply.Code, TCL_OK) << script << " -> " << reply.Result;
    return reply.Result;
  }

  // The error message of a script that must fail.
  std::string Fails(const std::string& script)
  {
    const Reply reply = this->Eval(script);
    EXPECT_EQ(reply.Code, TCL_ERROR) << script << " -> " << reply.Result;
    return reply.Result;
  }

  bool HasCommand(const std::string& name)
  {
    Tcl_CmdInfo info;
    return Tcl_GetCommandInfo(this->Interp, name.c_str(), &info) != 0;
  }

  // The command name the runtime gives an object, as an instance of `type` (default: its class).
  std::string NameOf(vtkObjectBase* object, const char* type = nullptr)
  {
    vtkTclGetObjectFromPointer(this->Interp, object, type ? type : object->GetClassName());
    return Tcl_GetStringResult(this->Interp);
  }

  // The object behind a command, as `type`; null, and a failure, when it is no such object.
  template <class T>
  T* Object(const std::string& name, const char* type)
  {
    int error = 1;
    void* object = vtkTclGetPointerFromObject(name.c_str(), type, this->Interp, error);
    EXPECT_EQ(error, 0) << name << " is no " << type;
    return static_cast<T*>(object);
  }

  // Null once a test has deleted the interpreter itself.
  Tcl_Interp* Interp = nullptr;
};

class AcuvaneTclTest
  : public ::testing::Test
  , public AcuvaneTclInterp
{
};

#endif
