// Every script command of the module's bound classes (and, through their superclass chains, of
// the host's and VTK's bound classes) that takes an object or a text, given "" and NULL there, on
// a wired panel with the phantom loaded: none crashes, each ends in TCL_OK or TCL_ERROR, and
// every object still answers each of its commands without arguments afterwards. The commands
// that cannot do without what they are given refuse it with an error and keep what they had.
#include "AcuvaneTclInterp.h"
#include "TestAcuvaneOverlayFixture.h"

#include "vtkAcuvaneModuleGUITclBinding.h"
#include "vtkAcuvaneModuleLogicTclBinding.h"
#include "vtkAcuvaneSecondaryMonitorTclBinding.h"
#include "vtkKWWizardStep.h"
#include "vtkKWWizardStepTclBinding.h"
#include "vtkSCNXAcuvaneModuleNodeTclBinding.h"
#include "vtkTextActorFlippable.h"
#include "vtkTextActorFlippableTclBinding.h"

#include <vtkTextProperty.h>

#include <set>
#include <string>
#include <vector>

using namespace AcuvaneOverlayTest;

namespace
{
class NullArguments : public AcuvaneTclTest
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(this->Panel.LoadPhantom());
    this->Register<vtkTextActorFlippable>("vtkTextActorFlippable", vtkTextActorFlippableCommand);
    this->Register<vtkKWWizardStep>("vtkKWWizardStep", vtkKWWizardStepCommand);
    this->Ok("vtkTextActorFlippable text");
    this->Ok("vtkKWWizardStep step");
    this->Actor = this->Object<vtkTextActorFlippable>("text", "vtkTextActorFlippable");
    this->Objects = { this->NameOf(this->Panel.GUI), this->NameOf(this->Panel.Logic),
      this->NameOf(this->Panel.Node), this->NameOf(this->Panel.Monitor()), "text", "step" };
  }

  std::vector<std::string> Words(const std::string& list)
  {
    int count = 0;
    const char** words = nullptr;
    EXPECT_EQ(Tcl_SplitList(this->Interp, list.c_str(), &count, &words), TCL_OK) << list;
    std::vector<std::string> result(words, words + count);
    Tcl_Free(reinterpret_cast<char*>(words));
    return result;
  }

  std::set<std::string> Methods(const std::string& object)
  {
    const std::vector<std::string> all = this->Words(this->Ok(object + " DescribeMethods"));
    return { all.begin(), all.end() };
  }

  // The argument types of the first entry of the method, each a type word or a list of them.
  std::vector<std::string> ArgumentTypes(const std::string& object, const std::string& method)
  {
    return this->Words(this->Ok("lindex [" + object + " DescribeMethods " + method + "] 1"));
  }

  static bool TakesObjectOrText(const std::string& type)
  {
    return type == "string" || type.compare(0, 3, "vtk") == 0;
  }

  // Every command without arguments of every object, which reaches what the objects hold.
  void AskEverything()
  {
    // These make new objects or windows, or flood the log; none reads what the object holds.
    const std::set<std::string> skipped = { "New", "NewInstance", "CreateNodeInstance", "DebugOn" };
    for (const std::string& object : this->Objects)
    {
      for (const std::string& method : this->Methods(object))
      {
        if (!skipped.count(method) && this->ArgumentTypes(object, method).empty())
        {
          const int code = this->Eval(object + " " + method).Code;
          EXPECT_TRUE(code == TCL_OK || code == TCL_ERROR) << object << " " << method;
        }
      }
    }
  }

  // The panel's links as the host makes them, after a command took one away.
  void Rewire()
  {
    OverlayPanel& p = this->Panel;
    p.AppLogic->SetSCNXScene(p.Scene);
    p.Logic->SetSCNXScene(p.Scene);
    p.Logic->SetApplicationLogic(p.AppLogic);
    p.Logic->SetAndObserveAcuvaneModuleNode(p.Node);
    p.GUI->SetModuleLogic(p.Logic);
    p.GUI->SetSCNXNode(p.Node);
    p.Monitor()->SetGUI(p.GUI);
    p.Monitor()->SetAVNode(p.Node);
    p.Node->SetPlanningVolumeNode(p.Volume);
  }

  OverlayPanel Panel{ MakeServices(true) };
  vtkTextActorFlippable* Actor = nullptr;
  std::vector<std::string> Objects;
};
}

TEST_F(NullArguments, NoCommandCrashesOnEmptyOrNullWords)
{
  int calls = 0;
  for (const std::string& object : std::vector<std::string>(this->Objects))
  {
    for (const std::string& method : this->Methods(object))
    {
      const std::vector<std::string> types = this->ArgumentTypes(object, method);
      bool takesOne = false;
      for (const std::string& type : types)
      {
        takesOne = takesOne || TakesObjectOrText(type);
      }
      if (!takesOne)
      {
        continue;
      }
      for (const char* none : { "{}", "NULL" })
      {
        std::string command = object + " " + method;
        for (const std::string& type : types)
        {
          // An array argument is a list of number types: one 0 for each.
          const std::size_t numbers = TakesObjectOrText(type) ? 0 : this->Words(type).size();
          command += numbers ? "" : std::string(" ") + none;
          for (std::size_t i = 0; i < numbers; ++i)
          {
            command += " 0";
          }
        }
        const int code = this->Eval(command).Code;
        EXPECT_TRUE(code == TCL_OK || code == TCL_ERROR) << command;
        ++calls;
        this->AskEverything();
        this->Rewire();
      }
    }
  }
  EXPECT_GT(calls, 20) << "the sweep must reach the pointer-taking commands";
}

TEST_F(NullArguments, CommandsThatNeedTheirObjectRefuseNone)
{
  vtkSCNXAcuvaneModuleNode* node = this->Panel.Node;
  const std::string n = this->Objects[2];
  struct Case
  {
    std::string Command;
    vtkObject* Reporter;
    std::function<bool()> Kept;
  };
  vtkNew<vtkMatrix4x4> shifted;
  shifted->SetElement(0, 3, 12.5);
  node->SetSliceToRAS(shifted);
  node->SetTrackerToPhantomMatrix(shifted);
  node->SetPhantomToImageRASMatrix(shifted);
  vtkTextProperty* property = this->Actor->GetTextProperty();
  const Case cases[] = {
    { n + " SetSliceToRAS {}", node,
      [node] { return node->GetSliceToRAS()->GetElement(0, 3) == 12.5; } },
    { n + " SetTrackerToPhantomMatrix NULL", node,
      [node] { return node->GetTrackerToPhantomMatrix()->GetElement(0, 3) == 12.5; } },
    { n + " SetPhantomToImageRASMatrix {}", node,
      [node] { return node->GetPhantomToImageRASMatrix()->GetElement(0, 3) == 12.5; } },
    { n + " AddVolumeInformationToList {} /data/ct.nrrd Planning", node,
      [node] { return node->GetVolumeInformationList().empty(); } },
    { "text SetTextProperty {}", this->Actor,
      [this, property] { return this->Actor->GetTextProperty() == property; } },
  };
  AcuvaneErrorRecorder errors(node);
  errors.Observe(this->Actor);
  for (const Case& c : cases)
  {
    const int errorsBefore = errors.Count();
    const vtkMTimeType before = c.Reporter->GetMTime();
    this->Ok(c.Command);
    EXPECT_EQ(errors.Count(), errorsBefore + 1) << c.Command;
    EXPECT_TRUE(c.Kept()) << c.Command;
    EXPECT_EQ(c.Reporter->GetMTime(), before) << c.Command;
  }
}
