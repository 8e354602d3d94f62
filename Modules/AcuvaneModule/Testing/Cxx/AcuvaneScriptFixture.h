// A Tcl interpreter for the tests of the module's script bindings: each test registers the
// creation commands it needs, runs scripts and looks objects up by command name.
#ifndef AcuvaneScriptFixture_h
#define AcuvaneScriptFixture_h

#include <vtkTclUtil.h>

#include <gtest/gtest.h>

#include <string>

class AcuvaneScriptTest : public ::testing::Test
{
protected:
  void SetUp() override { this->Interp = Tcl_CreateInterp(); }
  void TearDown() override { Tcl_DeleteInterp(this->Interp); }

  int Eval(const std::string& script) { return Tcl_Eval(this->Interp, script.c_str()); }
  std::string Result() { return Tcl_GetStringResult(this->Interp); }
  // Runs a script that must succeed; its result.
  std::string Run(const std::string& script)
  {
    EXPECT_EQ(this->Eval(script), TCL_OK) << script << ": " << this->Result();
    return this->Result();
  }
  // The object behind a command, as `type`.
  template <class T>
  T* Object(const char* name, const char* type)
  {
    int error = 1;
    void* p = vtkTclGetPointerFromObject(name, type, this->Interp, error);
    EXPECT_EQ(error, 0) << name << " is no " << type;
    return static_cast<T*>(p);
  }

  Tcl_Interp* Interp = nullptr;
};

#endif
