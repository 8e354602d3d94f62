/*
 * Checks the ways a host gets into the module: some tests call the C entry points directly, and
 * one opens the built shared library through the host's loader. Both routes must give the same
 * package version, 5.6, and the same sorted list of creation commands. Tests that need Tcl make
 * fresh interpreters, so commands registered in one cannot satisfy a check in another. The
 * factories hand out plain void pointers, which the last test casts back to their classes and
 * deletes itself.
 */
#include "AcuvaneTclInterp.h"
#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneModuleLogic.h"
#include "vtkLumoraModuleLoader.h"

#include <vtkNew.h>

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
  // ACUVANE_BINARY_DIR must be set before the test runs: getenv returns null otherwise, and a
  // std::string cannot be built from null.
  return std::string(std::getenv("ACUVANE_BINARY_DIR")) + "/modules/libAcuvaneModule.so";
}

// Every class of the module, sorted: the initialiser registers a creation command for each of
// them and for nothing else.
const char* const ModuleClasses[] = { "vtkAcuvaneCalibrateStep", "vtkAcuvaneInsertStep",
  "vtkAcuvaneModuleGUI", "vtkAcuvaneModuleLogic", "vtkAcuvanePlanStep",
  "vtkAcuvaneSecondaryMonitor", "vtkAcuvaneStep", "vtkAcuvaneValidateStep",
  "vtkSCNXAcuvaneModuleNode", "vtkTextActorFlippable" };

// The classes as `lsort [info commands vtk*]` lists them.
std::string ModuleClassList()
{
  std::string list;
  for (const char* name : ModuleClasses)
  {
    // The blank goes before each name but the first, so the text equals a Tcl list, which has no
    // blank at either end.
    list += (list.empty() ? "" : " ") + std::string(name);
  }
  return list;
}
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
  // The same address on both sides shows that the loader reached the very function this test
  // calls, not one in a second copy of the library.
  EXPECT_EQ(reinterpret_cast<void*>(module.TclInit), reinterpret_cast<void*>(&Acuvanemodule_Init));

  AcuvaneTclInterp tcl;
  ASSERT_TRUE(loader->InitializeScripts(tcl.Interp));
  EXPECT_EQ(tcl.Ok("package present AcuvaneModule"), "5.6");
  EXPECT_EQ(tcl.Ok("lsort [info commands vtk*]"), ModuleClassList());
}

TEST(AcuvaneModuleEntryPoints, InitTwiceAndSafeInit)
{
  AcuvaneTclInterp first;
  EXPECT_EQ(Acuvanemodule_Init(first.Interp), TCL_OK);
  EXPECT_EQ(first.Ok("lsort [info commands vtk*]"), ModuleClassList());
  EXPECT_EQ(Acuvanemodule_Init(first.Interp), TCL_OK);
  EXPECT_EQ(first.Ok("lsort [info commands vtk*]"), ModuleClassList());
  EXPECT_EQ(first.Ok("package present AcuvaneModule"), "5.6");
  // Each command makes an instance of its own class.
  for (const char* name : ModuleClasses)
  {
    // Every round reuses the command name "instance", so the object is deleted before the next
    // class takes the name.
    EXPECT_EQ(first.Ok(std::string(name) + " instance; instance GetClassName"), name);
    first.Ok("instance Delete");
  }

  AcuvaneTclInterp safe;
  EXPECT_EQ(Acuvanemodule_SafeInit(safe.Interp), TCL_OK);
  EXPECT_EQ(safe.Ok("lsort [info commands vtk*]"), ModuleClassList());
  EXPECT_EQ(safe.Ok("package present AcuvaneModule"), "5.6");
}

TEST(AcuvaneModuleEntryPoints, FactoriesMakeLogicAndPanelThatMeet)
{
  auto* logic = static_cast<vtkAcuvaneModuleLogic*>(GetLoadableModuleLogic());
  auto* gui = static_cast<vtkAcuvaneModuleGUI*>(GetLoadableModuleGUI());
  ASSERT_TRUE(logic && logic->IsA("vtkAcuvaneModuleLogic"));
  ASSERT_TRUE(gui && gui->IsA("vtkAcuvaneModuleGUI"));
  // The one reference belongs to the caller of the factory, hence the Delete calls at the end.
  EXPECT_EQ(logic->GetReferenceCount(), 1);
  EXPECT_NE(gui->GetSecondaryMonitor(), nullptr);

  // The host hands the logic over through the panel base; the panel takes it as its own.
  gui->SetModuleLogic(logic);
  EXPECT_EQ(gui->GetLogic(), logic);
  // The panel goes first, while the logic it was given is still alive.
  gui->Delete();
  logic->Delete();
}
