/*
 * Runs the real module library inside a whole host: the loader finds and starts it, then the test
 * checks that panel, logic, host and secondary monitor refer to one another and that the panel is
 * the one shown. The library's folder comes from ACUVANE_MODULE_PATH, and the host needs a
 * display.
 */
#include "AcuvaneTestSupport.h"
#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneModuleLogic.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraHost.h"
#include "vtkLumoraModuleLoader.h"

#include <vtkNew.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// The real module library, found in the module folder and started by the host as at start-up.
TEST(AcuvaneModuleInHost, TheHostStartsTheModuleFromItsFolder)
{
  AcuvaneTempDir folder("acuvane-host");
  ASSERT_FALSE(folder.Path.empty());
  // The widget kit's registry stays in the test's folder.
  setenv("XDG_CONFIG_HOME", folder.Path.c_str(), 1);
  {
    // The inner block ends the host before the folder object that holds its registry goes out of
    // scope.
    vtkNew<vtkLumoraHost> host;
    ASSERT_TRUE(host->Initialize()) << "Tk needs a display (run under Xvfb)";
    ASSERT_TRUE(host->LoadModules(std::getenv("ACUVANE_MODULE_PATH")));

    vtkLumoraModuleLoader* loader = host->GetModuleLoader();
    const vtkLumoraModuleLoader::Module* module = loader->FindModule("AcuvaneModule");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GUIName, "Acuvane");

    auto* gui = vtkAcuvaneModuleGUI::SafeDownCast(loader->GetModuleGUI("AcuvaneModule"));
    auto* logic = vtkAcuvaneModuleLogic::SafeDownCast(loader->GetModuleLogic("AcuvaneModule"));
    ASSERT_NE(gui, nullptr);
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(gui->GetLogic(), logic);
    EXPECT_EQ(logic->GetApplicationLogic(), host->GetApplicationLogic());
    EXPECT_EQ(gui->GetApplicationGUI(), host->GetApplicationGUI());
    EXPECT_EQ(host->GetApplicationGUI()->GetShownModuleGUI(), gui);
    EXPECT_EQ(gui->GetOverlayRenderWindow(), gui->GetSecondaryMonitor()->GetRenderWindow());

    // The modules are shut down while the host still lives, so its window can be asked whether it
    // let go of the panel.
    loader->ShutDownModules();
    EXPECT_EQ(host->GetApplicationGUI()->GetShownModuleGUI(), nullptr);
  }
}
