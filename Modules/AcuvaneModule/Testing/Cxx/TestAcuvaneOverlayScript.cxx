// Script commands of the overlay display and of the flippable text actor.
#include "AcuvaneScriptFixture.h"
#include "TestAcuvaneOverlayFixture.h"

#include "vtkAcuvaneSecondaryMonitorTclBinding.h"
#include "vtkTextActorFlippable.h"
#include "vtkTextActorFlippableTclBinding.h"

#include <string>

using namespace AcuvaneOverlayTest;

namespace
{
// Drives the overlay display and the flippable text actor through a Tcl interpreter, as a script
// would, and checks the effect on the C++ objects behind the command names. The fixture registers
// the two class names as Tcl commands, so a test can create an object by script, fetch its pointer
// with Object and compare both sides. Run gives a command's result text, while Eval gives its Tcl
// code where an error is expected.
class OverlayScript : public AcuvaneScriptTest
{
protected:
  void SetUp() override
  {
    // The base fixture is prepared first, because the registrations below work on its interpreter.
    AcuvaneScriptTest::SetUp();
    vtkTclCreateNew(this->Interp, "vtkAcuvaneSecondaryMonitor",
      vtkTclNewObject<vtkAcuvaneSecondaryMonitor>, vtkAcuvaneSecondaryMonitorCommand);
    vtkTclCreateNew(this->Interp, "vtkTextActorFlippable",
      vtkTclNewObject<vtkTextActorFlippable>, vtkTextActorFlippableCommand);
  }
};

TEST_F(OverlayScript, OverlayMethodsReachTheObject)
{
  this->Run("vtkAcuvaneSecondaryMonitor m");
  EXPECT_EQ(this->Run("m GetSuperClassName"), "vtkObject");
  EXPECT_EQ(this->Run("m GetClassName"), "vtkAcuvaneSecondaryMonitor");
  EXPECT_EQ(this->Run("m IsSecondaryMonitorActive"), "0");
  EXPECT_EQ(this->Run("m GetGUI"), "");
  // Reading the values back through the C++ pointer keeps a fault in a getter command from hiding
  // one in a setter command.
  auto* m = this->Object<vtkAcuvaneSecondaryMonitor>("m", "vtkAcuvaneSecondaryMonitor");
  ASSERT_NE(m, nullptr);
  this->Run("m SetVirtualScreenCoord -1280 40");
  EXPECT_EQ(m->GetVirtualScreenCoord()[0], -1280);
  EXPECT_EQ(m->GetVirtualScreenCoord()[1], 40);
  // The fraction .5 would be lost if the word went through an integer, and it is exact in binary,
  // so the comparison needs no tolerance.
  this->Run("m SetPixelResolution 1280.5 1024");
  EXPECT_EQ(m->GetMonitorPixelResolution()[0], 1280.5);
  this->Run("m UpdateImageDataOnSliceOffset -12.25");
  EXPECT_EQ(m->GetCurrentSliceOffset(), -12.25);
  // Without a panel, a refresh and the drawing commands do nothing and fail nothing.
  for (const char* command : { "m UpdateImageDisplay", "m SetupImageData", "m LoadCalibration",
         "m SetDepthPerceptionLines", "m RemoveDepthPerceptionLines", "m RemoveTextActors",
         "m ShowNeedleGuide 0", "m ShowCalibrationControls 1", "m ShowDepthPerceptionLines 1" })
  {
    EXPECT_EQ(this->Run(command), "");
  }
  // The right number of words with one that is no number must fail, and so must too few words.
  EXPECT_EQ(this->Eval("m SetPhysicalSize 1 x"), TCL_ERROR);
  EXPECT_EQ(this->Eval("m SetPhysicalSize 1"), TCL_ERROR);
  // The description is a list of five elements: name, argument types, text, C++ signature and
  // class. The match is exact, including the newline in the text.
  EXPECT_EQ(this->Run("m DescribeMethods IsSecondaryMonitorActive"),
    "IsSecondaryMonitorActive {} { See if the secondary monitor is attached or not\n} "
    "{bool IsSecondaryMonitorActive ();} vtkAcuvaneSecondaryMonitor");
  // Element 1 holds the argument types; a single type comes as a bare word, without braces.
  EXPECT_EQ(this->Run("lindex [m DescribeMethods SetRealTimeNeedleLineActorVisibility] 1"), "bool");
}

TEST_F(OverlayScript, PanelAndNodeGoInAsCommands)
{
  OverlayPanel panel;
  Tcl_ResetResult(this->Interp);
  // The call leaves the object's command name as the interpreter's result, so each name is copied
  // out before the next call replaces it.
  vtkTclGetObjectFromPointer(this->Interp, panel.Monitor(), "vtkAcuvaneSecondaryMonitor");
  const std::string m = this->Result();
  vtkTclGetObjectFromPointer(this->Interp, panel.GUI, "vtkAcuvaneModuleGUI");
  const std::string gui = this->Result();
  vtkTclGetObjectFromPointer(this->Interp, panel.Node, "vtkSCNXAcuvaneModuleNode");
  const std::string node = this->Result();
  EXPECT_EQ(this->Run(m + " GetGUI"), gui);
  // Clearing the node first shows that the command below sets it, and that it was not merely left
  // from the panel's wiring.
  this->Run(m + " SetAVNode {}");
  EXPECT_EQ(panel.Monitor()->GetAVNode(), nullptr);
  this->Run(m + " SetAVNode " + node);
  EXPECT_EQ(panel.Monitor()->GetAVNode(), panel.Node.GetPointer());
  // A name that is no object of the class matches no method.
  EXPECT_EQ(this->Eval(m + " SetAVNode " + m), TCL_ERROR);
}

TEST_F(OverlayScript, FlippableTextActorFlipsAndKeepsItsTextActorMethods)
{
  this->Run("vtkTextActorFlippable t");
  EXPECT_EQ(this->Run("t GetSuperClassName"), "vtkTextActor");
  EXPECT_EQ(this->Run("t IsA vtkTextActor"), "1");
  auto* t = this->Object<vtkTextActorFlippable>("t", "vtkTextActorFlippable");
  ASSERT_NE(t, nullptr);
  // The braces keep Tcl from running [exit] or substituting $x, so the text must reach the actor
  // unchanged.
  this->Run("t SetInput {R [exit] $x}");
  EXPECT_STREQ(t->GetInput(), "R [exit] $x");
  this->Run("t FlipAroundY 1");
  EXPECT_TRUE(t->GetFlippedAroundY());
  EXPECT_FALSE(t->GetFlippedAroundX());
  // Any nonzero number counts as true, here 7.
  this->Run("t FlipAroundX 7");
  EXPECT_TRUE(t->GetFlippedAroundX());
  this->Run("t FlipAroundY 0");
  EXPECT_FALSE(t->GetFlippedAroundY());
  EXPECT_EQ(this->Run("t ComputeRectangle {}"), "") << "no viewport: nothing to compute";
  // Tcl itself takes yes as a boolean, but this argument must be a number.
  EXPECT_EQ(this->Eval("t FlipAroundX yes"), TCL_ERROR);
  // The listing has a heading for each class in the chain, so finding both shows that the
  // superclass's methods are still reachable.
  const std::string methods = this->Run("t ListMethods");
  EXPECT_NE(methods.find("Methods from vtkTextActorFlippable:\n"), std::string::npos);
  EXPECT_NE(methods.find("  FlipAroundX\t with 1 arg\n"), std::string::npos);
  EXPECT_NE(methods.find("Methods from vtkTextActor:"), std::string::npos);
}
}
