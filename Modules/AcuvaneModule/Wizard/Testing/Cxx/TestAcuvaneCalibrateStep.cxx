// The calibrate step outside the host: its script command, and calibrations read from streams
// by a step whose panel has a node but no page.
#include "AcuvaneOperatorMessages.h"
#include "AcuvaneTclInterp.h"
#include "vtkAcuvaneCalibrateStep.h"
#include "vtkAcuvaneModuleGUI.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkNew.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

// Checks the calibrate step through two doors: a Tcl interpreter in which the module's wrapped
// classes are registered, and a C++ step attached to a panel that holds only a parameter node. The
// script half builds a step by command and reads its method tables and argument checks. The stream
// half writes one node's calibration to text, feeds whole and spoiled copies to the step, and
// compares the panel node's text before and after. The panel has to be given its node before the
// step can load into it.
extern "C" int Acuvanemodule_Init(Tcl_Interp*);

namespace
{
std::string CalibrationText(vtkSCNXAcuvaneModuleNode* node)
{
  std::ostringstream text;
  node->SaveClibration(text);
  return text.str();
}
}

class AcuvaneCalibrateStepScript : public AcuvaneTclTest
{
protected:
  // Acuvanemodule_Init registers the module's commands, so it has to succeed before a test can
  // create a step by its class name.
  void SetUp() override { ASSERT_TRUE(this->Initialize(Acuvanemodule_Init)); }
};

TEST_F(AcuvaneCalibrateStepScript, ListsItsOwnMethodsAfterThoseOfItsBases)
{
  this->Ok("vtkAcuvaneCalibrateStep step");
  EXPECT_EQ(this->Ok("step GetSuperClassName"), "vtkAcuvaneStep");
  const std::string methods = this->Ok("step ListMethods");
  const std::string own = "Methods from vtkAcuvaneCalibrateStep:\n"
                          "  GetSuperClassName\n"
                          "  New\n"
                          "  GetClassName\n"
                          "  IsA\t with 1 arg\n"
                          "  NewInstance\n"
                          "  SafeDownCast\t with 1 arg\n"
                          "  ShowUserInterface\n"
                          "  UpdateAutoScaleCallback\n"
                          "  VerticalFlipCallback\t with 1 arg\n"
                          "  HorizontalFlipCallback\t with 1 arg\n"
                          "  Reset\n"
                          "  LoadCalibrationButtonCallback\n"
                          "  SaveCalibrationButtonCallback\n"
                          "  SuggestFileName\n"
                          "  Validate\n"
                          "  HardwareSelected\t with 1 arg\n"
                          "  UpdateGUI\n";
  // The base's heading has to appear before the step's own block, because the list runs from the
  // base classes down to the class itself.
  const std::size_t base = methods.find("Methods from vtkAcuvaneStep:");
  ASSERT_NE(base, std::string::npos) << methods;
  // The std::min keeps the start at 0 when the list is shorter than the expected block, so substr
  // does not throw and the comparison fails with the whole list shown.
  EXPECT_EQ(methods.substr(methods.size() - std::min(methods.size(), own.size())), own)
    << methods;
  EXPECT_LT(base, methods.size() - own.size());

  EXPECT_EQ(this->Ok("step DescribeMethods HorizontalFlipCallback"),
    "HorizontalFlipCallback bool {} {virtual void HorizontalFlipCallback (bool value);} "
    "vtkAcuvaneCalibrateStep");
  EXPECT_EQ(this->Ok("lindex [step DescribeMethods HardwareSelected] 3"),
    "void HardwareSelected (int index);");
  // Without a panel every operation returns quietly.
  this->Ok("step VerticalFlipCallback 1; step HardwareSelected 9; step UpdateAutoScaleCallback");
  // The wrapped method takes an int, so a word is refused as a Tcl error, while the 9 above
  // converts and reaches the method.
  this->Fails("step HardwareSelected word");
  this->Ok("step Delete");
}

TEST(AcuvaneCalibrateStep, AStreamIsTakenWholeOrNotAtAll)
{
  AcuvaneOperatorMessages messages;
  vtkNew<vtkAcuvaneModuleGUI> panel;
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  panel->SetSCNXNode(node);
  vtkNew<vtkAcuvaneCalibrateStep> step;
  step->SetGUI(panel);

  vtkNew<vtkSCNXAcuvaneModuleNode> source;
  // These values set the source apart from the fresh panel node, so a load that wrote even part of
  // them would change the text compared below.
  source->SetSecondMonitorRotation(2.5);
  source->SetTableAtOverlay(-40.0);
  source->SetHardwareIndex(2);
  const std::string good = CalibrationText(source);
  const std::string before = CalibrationText(node);
  struct Case
  {
    const char* What;
    std::string Text;
  };
  // Each text is cut from the good one just before HardwareIndex. The first then gets row 4
  // appended, the second stays without the key, and the last has no content at all.
  const Case rejected[] = {
    { "a row past the table", good.substr(0, good.find(" HardwareIndex")) + " HardwareIndex=\"4\"\n" },
    { "a missing key", good.substr(0, good.find(" HardwareIndex")) },
    { "nothing", "" },
  };
  for (const Case& c : rejected)
  {
    SCOPED_TRACE(c.What);
    // Clearing first makes the error found after the load belong to this case and not to the one
    // before.
    messages.App->ClearMessages();
    std::istringstream in(c.Text);
    step->LoadCalibration(in);
    EXPECT_EQ(messages.Last(vtkLumoraApplication::Error), "Could not read calibration from file.");
    EXPECT_EQ(CalibrationText(node), before);
  }
  std::istringstream in(good);
  step->LoadCalibration(in);
  // The unspoiled text has to load as well, which shows that the refusals above come from the
  // spoiling.
  EXPECT_EQ(CalibrationText(node), good);

  std::ostringstream out;
  step->SaveCalibration(out);
  EXPECT_EQ(out.str(), good);
  step->SetGUI(nullptr);
}
