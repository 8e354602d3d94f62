// A fresh interpreter per test with the creation commands of the test widget and the text
// actor, and a helper that runs a script and returns its code and result.
#ifndef TclTestInterp_h
#define TclTestInterp_h

#include "vtkTclTestWidget.h"
#include "vtkTextActorTclBinding.h"
#include "vtkTclUtil.h"

#include <vtkTextActor.h>

#include <gtest/gtest.h>

#include <tcl.h>

#include <string>

struct TclReply
{
  int Code;
  std::string Result;
};

class TclTestInterp : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Tcl_FindExecutable(nullptr);
    this->Interp = Tcl_CreateInterp();
    ASSERT_EQ(vtkTclCreateNew(this->Interp, "vtkTclTestWidget", vtkTclNewObject<vtkTclTestWidget>,
                vtkTclTestWidgetCommand),
      TCL_OK);
    ASSERT_EQ(vtkTclCreateNew(this->Interp, "vtkTextActor", vtkTclNewObject<vtkTextActor>,
                vtkTextActorCommand),
      TCL_OK);
  }

  void TearDown() override
  {
    if (this->Interp)
    {
      Tcl_DeleteInterp(this->Interp);
    }
  }

  TclReply Eval(const std::string& script)
  {
    int code = Tcl_EvalEx(this->Interp, script.c_str(), -1, TCL_EVAL_GLOBAL);
    return { code, Tcl_GetStringResult(this->Interp) };
  }

  // The result of a script that must succeed.
  std::string Ok(const std::string& script)
  {
    TclReply reply = this->Eval(script);
    EXPECT_EQ(reply.Code, TCL_OK) << script << " -> " << reply.Result;
    return reply.Result;
  }

  bool CommandExists(const std::string& name)
  {
    Tcl_CmdInfo info;
    return Tcl_GetCommandInfo(this->Interp, name.c_str(), &info) != 0;
  }

  // The command name the runtime gives an object.
  std::string NameOf(vtkObjectBase* object)
  {
    vtkTclGetObjectFromPointer(this->Interp, object, object->GetClassName());
    return Tcl_GetStringResult(this->Interp);
  }

  Tcl_Interp* Interp = nullptr;
};

#endif
