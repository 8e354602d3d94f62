#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneModuleLogic.h"
#include "vtkLumoraModuleLoader.h"

#include <vtkNew.h>

#include <tcl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>

extern "C" const char* GetLoadableModuleDescription();
extern "C" const char AcuvaneModuleModuleDescription[];
extern "C" void* GetLoadableModuleLogic();
extern "C" void* GetLoadableModuleGUI();
extern "C" int Acuvanemodule_Init(Tcl_Interp*);
extern "C" int Acuvanemodule_SafeInit(Tcl_Interp*);

namespace
{
std::string ModuleLibrary()
{
  return std::string(std::getenv("ACUVANE_BINARY_DIR")) + "/modules/libAcuvaneModule.so";
}

struct Interpreter
{
  Interpreter() { this->Interp = Tcl_CreateInterp(); }
  ~Interpreter() { Tcl_DeleteInterp(this->Interp); }
  std::string Eval(const char* script)
  {
    EXPECT_EQ(Tcl_Eval(this->Interp, script), TCL_OK) << Tcl_GetStringResult(this->Interp);
    return Tcl_GetStringResult(this->Interp);
  }
  Tcl_Interp* Interp;
};
}

TEST(AcuvaneModuleEntryPoints, DescriptionBytes)
{
  const char* expected = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                         "<loadable>\n"
                         "  <name>AcuvaneModule</name>\n"
                         "  <shortname>AcuvaneModule</shortname>\n"
                         "  <guiname>Acuvane</guiname>\n"
                         "  <tclinitname>Acuvanemodule_Init</tclinitname>\n"
                         "  <message>Initializing AcuvaneModule Module...</message>\n"
                         "</loadable>\n"
                         "\n";
  EXPECT_STREQ(GetLoadableModuleDescription(), expected);
  EXPECT_EQ(GetLoadableModuleDescription(), AcuvaneModuleModuleDescription);
}

TEST(AcuvaneModuleEntryPoints, LoadedThroughTheHostLoader)
{
  vtkNew<vtkLumoraModuleLoader> loader;
  ASSERT_TRUE(loader->LoadModule(ModuleLibrary().c_str()));
  const vtkLumoraModuleLoader::Module& module = loader->GetModule(0);
  EXPECT_EQ(module.Name, "AcuvaneModule");
  EXPECT_EQ(module.ShortName, "AcuvaneModule");
  EXPECT_EQ(module.GUIName, "Acuvane");
  EXPECT_EQ(module.TclInitName, "Acuvanemodule_Init");
  EXPECT_EQ(module.Message, "Initializing AcuvaneModule Module...");
  EXPECT_EQ(reinterpret_cast<void*>(module.TclInit), reinterpret_cast<void*>(&Acuvanemodule_Init));

  Interpreter tcl;
  ASSERT_TRUE(loader->InitializeScripts(tcl.Interp));
  EXPECT_EQ(tcl.Eval("package present AcuvaneModule"), "5.6");
}

TEST(AcuvaneModuleEntryPoints, InitTwiceAndSafeInit)
{
  Interpreter first;
  EXPECT_EQ(Acuvanemodule_Init(first.Interp), TCL_OK);
  const std::string commands = first.Eval("lsort [info commands vtk*]");
  EXPECT_EQ(Acuvanemodule_Init(first.Interp), TCL_OK);
  EXPECT_EQ(first.Eval("lsort [info commands vtk*]"), commands);
  EXPECT_EQ(first.Eval("package present AcuvaneModule"), "5.6");
  EXPECT_NE(commands.find("vtkSCNXAcuvaneModuleNode"), std::string::npos);

  Interpreter safe;
  EXPECT_EQ(Acuvanemodule_SafeInit(safe.Interp), TCL_OK);
  EXPECT_EQ(safe.Eval("lsort [info commands vtk*]"), commands);
  EXPECT_EQ(safe.Eval("package present AcuvaneModule"), "5.6");
}

TEST(AcuvaneModuleEntryPoints, FactoriesMakeLogicAndPanelThatMeet)
{
  auto* logic = static_cast<vtkAcuvaneModuleLogic*>(GetLoadableModuleLogic());
  auto* gui = static_cast<vtkAcuvaneModuleGUI*>(GetLoadableModuleGUI());
  ASSERT_TRUE(logic && logic->IsA("vtkAcuvaneModuleLogic"));
  ASSERT_TRUE(gui && gui->IsA("vtkAcuvaneModuleGUI"));
  EXPECT_EQ(logic->GetReferenceCount(), 1);
  EXPECT_NE(gui->GetSecondaryMonitor(), nullptr);

  // The host hands the logic over through the panel base; the panel takes it as its own.
  gui->SetModuleLogic(logic);
  EXPECT_EQ(gui->GetLogic(), logic);
  gui->Delete();
  logic->Delete();
}
