#include "AcuvaneModuleHostFixture.h"
#include "AcuvaneOperatorMessages.h"

#include "vtkKWMenu.h"
#include "vtkKWText.h"
#include "vtkKWTextWindow.h"
#include "vtkKWTextWithScrollbars.h"
#include "vtkLumoraMainMenu.h"

#include <string>
#include <sys/stat.h>

namespace
{
class AcuvaneAccuracyReportInHostTest : public AcuvaneModuleHostTest
{
protected:
  // Picks Help > Accuracy report... and answers its folder dialog with `folder` and its
  // grouping with `grouping`.
  void Report(const std::string& folder, const std::string& grouping = "All experiments together")
  {
    std::string error;
    ASSERT_TRUE(this->Host->GetMainMenu()->Choose(
      { "Help", "Accuracy report...", folder, grouping }, error))
      << error;
    this->Settle();
  }

  std::string Shown()
  {
    return this->Host->GetMainMenu()->GetHelpWindow()->GetTextWidget()->GetWidget()->GetText();
  }

  AcuvaneOperatorMessages Messages;
};
}

TEST_F(AcuvaneAccuracyReportInHostTest, TheHelpMenuWritesTheReportOfTheChosenFolder)
{
  vtkKWMenu* bar = this->Host->GetMainMenu()->GetMenuBar();
  vtkKWMenu* help = bar->GetItemCascade(bar->GetIndexOfItem("Help"));
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->GetIndexOfItem("Accuracy report..."), help->GetNumberOfItems() - 1);

  // The phantom's folder holds a sample experiment and a calibration, which does not read as one.
  this->Report(this->Phantom);
  const std::string csv = this->Phantom + "/accuracy-report.csv";
  const std::string png = this->Phantom + "/accuracy-report.png";
  EXPECT_EQ(this->Messages.Last(vtkLumoraApplication::Information),
    "Wrote " + csv + ", " + this->Phantom + "/accuracy-summary.csv and " + png);
  EXPECT_EQ(AcuvaneReadFile(csv).rfind("file,entry_error_mm,", 0), 0u);
  EXPECT_EQ(AcuvaneReadFile(png).substr(1, 3), "PNG");
  vtkKWTextWindow* window = this->Host->GetMainMenu()->GetHelpWindow();
  EXPECT_EQ(window->IsDisplayed(), 1);
  EXPECT_STREQ(window->GetTitle(), "Accuracy report");
  for (const std::string& line : { "Accuracy report of 1 experiment in " + this->Phantom,
         std::string("  calibration.xml: it has no PlanEntryPoint entry"),
         std::string("The same from the command line: ./acuvane report FOLDER") })
  {
    EXPECT_NE(this->Shown().find(line + "\n"), std::string::npos) << this->Shown();
  }
  // The figure shows in the window, scaled to it.
  EXPECT_EQ(window->GetPictureFile(), png);
  int size[2];
  window->GetShownPictureSize(size);
  EXPECT_EQ(size[0], 800);
  EXPECT_EQ(size[1], 600);

  // A grouping the dialog offers: the sample has no condition, so it groups as "unspecified",
  // and its 2 mm target error is within 2.7 mm.
  this->Report(this->Phantom, "By Condition, hits within 2.7 mm, paired by Target");
  for (const std::string line :
    { "Grouped by Condition, hits at a target error of at most 2.70 mm:",
      "Paired by Target: needs two groups, there is 1",
      "The same from the command line: ./acuvane report FOLDER --group-by Condition "
      "--tolerance 2.7 --pair-by Target" })
  {
    EXPECT_NE(this->Shown().find(line + "\n"), std::string::npos) << this->Shown();
  }
  EXPECT_NE(this->Shown().find("; hit 1/1 (100 %)\n"), std::string::npos) << this->Shown();
  EXPECT_EQ(
    AcuvaneReadFile(this->Phantom + "/accuracy-summary.csv").rfind("Condition,measure,", 0), 0u);

  // Nothing to report: the operator is told why, and the window says it too.
  const std::string empty = this->TempDir.Path + "/no experiments";
  ASSERT_EQ(mkdir(empty.c_str(), 0755), 0);
  this->Report(empty);
  const std::string why = "No experiment file (*.xml) in " + empty + ": nothing to report";
  EXPECT_EQ(this->Messages.Last(vtkLumoraApplication::Error), why);
  EXPECT_EQ(this->Shown(), why + "\n");
  window->GetShownPictureSize(size);
  EXPECT_EQ(size[0], 0) << "no figure without a report";

  // Once the module has stopped, its entry is gone.
  this->Host->ShutDown();
  EXPECT_EQ(help->GetIndexOfItem("Accuracy report..."), -1);
}
