// Script commands of the overlay display and of the flippable text actor.
#include "AcuvaneTclInterp.h"
#include "TestAcuvaneOverlayFixture.h"

#include "vtkAcuvaneSecondaryMonitorTclBinding.h"
#include "vtkTextActorFlippable.h"
#include "vtkTextActorFlippableTclBinding.h"

#include <string>

using namespace AcuvaneOverlayTest;

namespace
{
// Registers both classes' command functions before each test, so that a script can create an
// object by class name and then call its methods through the name it gave, as in "t FlipAroundY
// 1". The tests send commands through Ok or Fails, then look at the C++ object itself to see that
// the arguments arrived.
class OverlayScript : public AcuvaneTclTest
{
protected:
  void SetUp() override
  {
    this->Register<vtkAcuvaneSecondaryMonitor>(
      "vtkAcuvaneSecondaryMonitor", vtkAcuvaneSecondaryMonitorCommand);
    this->Register<vtkTextActorFlippable>("vtkTextActorFlippable", vtkTextActorFlippableCommand);
  }
};

TEST_F(OverlayScript, OverlayMethodsReachTheObject)
{
  this->Ok("vtkAcuvaneSecondaryMonitor m");
  EXPECT_EQ(this->Ok("m GetSuperClassName"), "vtkObject");
  EXPECT_EQ(this->Ok("m GetClassName"), "vtkAcuvaneSecondaryMonitor");
  EXPECT_EQ(this->Ok("m IsSecondaryMonitorActive"), "0");
  // This monitor was made by the script and has no panel, so the null pointer comes back as an
  // empty string.
  EXPECT_EQ(this->Ok("m GetGUI"), "");
  auto* m = this->Object<vtkAcuvaneSecondaryMonitor>("m", "vtkAcuvaneSecondaryMonitor");
  ASSERT_NE(m, nullptr);
  this->Ok("m SetVirtualScreenCoord -1280 40");
  EXPECT_EQ(m->GetVirtualScreenCoord()[0], -1280);
  EXPECT_EQ(m->GetVirtualScreenCoord()[1], 40);
  // The fraction shows that the argument is not cut to an integer; 1280.5 and -12.25 have exact
  // binary forms, so comparing with EXPECT_EQ is sound.
  this->Ok("m SetPixelResolution 1280.5 1024");
  EXPECT_EQ(m->GetMonitorPixelResolution()[0], 1280.5);
  this->Ok("m UpdateImageDataOnSliceOffset -12.25");
  EXPECT_EQ(m->GetCurrentSliceOffset(), -12.25);
  // Without a panel, a refresh and the drawing commands do nothing and fail nothing.
  for (const char* command : { "m UpdateImageDisplay", "m SetupImageData", "m LoadCalibration",
         "m SetDepthPerceptionLines", "m RemoveDepthPerceptionLines", "m RemoveTextActors",
         "m ShowNeedleGuide 0", "m ShowCalibrationControls 1", "m ShowDepthPerceptionLines 1" })
  {
    EXPECT_EQ(this->Ok(command), "");
  }
  this->Fails("m SetPhysicalSize 1 x");
  this->Fails("m SetPhysicalSize 1");
  // The answer is a Tcl list: method name, argument types, help text, C++ signature, class. The
  // help text must match to the character, including its newline, and index 1 picks the argument
  // types.
  EXPECT_EQ(this->Ok("m DescribeMethods IsSecondaryMonitorActive"),
    "IsSecondaryMonitorActive {} { See if the secondary monitor is attached or not\n} "
    "{bool IsSecondaryMonitorActive ();} vtkAcuvaneSecondaryMonitor");
  EXPECT_EQ(this->Ok("lindex [m DescribeMethods SetRealTimeNeedleLineActorVisibility] 1"), "bool");
}

TEST_F(OverlayScript, PanelAndNodeGoInAsCommands)
{
  OverlayPanel panel;
  // NameOf gives an object that C++ already holds a command name, so the script works on the
  // panel's own monitor.
  const std::string m = this->NameOf(panel.Monitor(), "vtkAcuvaneSecondaryMonitor");
  const std::string gui = this->NameOf(panel.GUI, "vtkAcuvaneModuleGUI");
  const std::string node = this->NameOf(panel.Node, "vtkSCNXAcuvaneModuleNode");
  EXPECT_EQ(this->Ok(m + " GetGUI"), gui);
  // An empty word stands for a null pointer. Clearing the node first means the later check can
  // pass only if the second call set it.
  this->Ok(m + " SetAVNode {}");
  EXPECT_EQ(panel.Monitor()->GetAVNode(), nullptr);
  this->Ok(m + " SetAVNode " + node);
  EXPECT_EQ(panel.Monitor()->GetAVNode(), panel.Node.GetPointer());
  // A name that is no object of the class matches no method.
  this->Fails(m + " SetAVNode " + m);
}

TEST_F(OverlayScript, FlippableTextActorFlipsAndKeepsItsTextActorMethods)
{
  this->Ok("vtkTextActorFlippable t");
  EXPECT_EQ(this->Ok("t GetSuperClassName"), "vtkTextActor");
  EXPECT_EQ(this->Ok("t IsA vtkTextActor"), "1");
  auto* t = this->Object<vtkTextActorFlippable>("t", "vtkTextActorFlippable");
  ASSERT_NE(t, nullptr);
  // The braces keep Tcl from running [exit] or replacing $x, so the text must reach the actor
  // unevaluated.
  this->Ok("t SetInput {R [exit] $x}");
  EXPECT_STREQ(t->GetInput(), "R [exit] $x");
  this->Ok("t FlipAroundY 1");
  EXPECT_TRUE(t->GetFlippedAroundY());
  EXPECT_FALSE(t->GetFlippedAroundX());
  // Any nonzero integer turns a flip on, so 7 reads back as true.
  this->Ok("t FlipAroundX 7");
  EXPECT_TRUE(t->GetFlippedAroundX());
  this->Ok("t FlipAroundY 0");
  EXPECT_FALSE(t->GetFlippedAroundY());
  EXPECT_EQ(this->Ok("t ComputeRectangle {}"), "") << "no viewport: nothing to compute";
  // Tcl accepts "yes" as a boolean, but this argument must be a number.
  this->Fails("t FlipAroundX yes");
  const std::string methods = this->Ok("t ListMethods");
  EXPECT_NE(methods.find("Methods from vtkTextActorFlippable:\n"), std::string::npos);
  EXPECT_NE(methods.find("  FlipAroundX\t with 1 arg\n"), std::string::npos);
  EXPECT_NE(methods.find("Methods from vtkTextActor:"), std::string::npos);
}
}
