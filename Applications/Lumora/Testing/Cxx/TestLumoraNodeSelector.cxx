/*
 * Checks the node selector against a live scene: its menu has to follow the scene's nodes of one
 * class, and its selection has to follow picks, new nodes and removals. The fixture builds one
 * selector on the host's scene, with a "create new" entry and a "none" entry that count in each
 * menu size below. An event recorder attached to the selector shows what its listeners are told
 * and in which order.
 */
#include "LumoraHostFixture.h"

#include "vtkKWMenu.h"
#include "vtkKWMenuButton.h"
#include "vtkLumoraNodeSelectorWidget.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"

#include <vtkCallbackCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>

namespace
{
// Collects the selector's two events with their call data from the moment it is constructed, so it
// is created just before the actions to be observed. The callback holds the object's address, so
// it must stay in place while the selector can still send events.
struct SelectorEvents
{
  explicit SelectorEvents(vtkObject* selector)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback([](vtkObject*, unsigned long event, void* self, void* data) {
      static_cast<SelectorEvents*>(self)->Seen.push_back({ event, data });
    });
    selector->AddObserver(vtkLumoraNodeSelectorWidget::NodeSelectedEvent, this->Command);
    selector->AddObserver(vtkLumoraNodeSelectorWidget::NewNodeEvent, this->Command);
  }
  std::vector<std::pair<unsigned long, void*>> Seen;
  vtkNew<vtkCallbackCommand> Command;
};
}

class LumoraNodeSelectorTest : public LumoraHostTest
{
protected:
  void SetUp() override
  {
    // The base set-up comes first, because it provides the host and the application used below.
    LumoraHostTest::SetUp();
    this->Scene = this->Host->GetSCNXScene();
    this->Scene->RegisterNodeClass(vtkNew<vtkSCNXScalarVolumeNode>());
    this->Selector = vtkSmartPointer<vtkLumoraNodeSelectorWidget>::New();
    // A KW widget needs its application before Create, and its label and menu are configured after
    // it.
    this->Selector->SetApplication(this->App());
    this->Selector->Create();
    this->Selector->SetLabelText("Volume:");
    this->Selector->SetNodeClass("vtkSCNXScalarVolumeNode", nullptr, nullptr, "Vol");
    this->Selector->NewNodeEnabledOn();
    this->Selector->NoneEnabledOn();
    this->Selector->SetSCNXScene(this->Scene);
  }
  vtkSCNXScene* Scene = nullptr;
  vtkSmartPointer<vtkLumoraNodeSelectorWidget> Selector;
};

TEST_F(LumoraNodeSelectorTest, NewNodeCommandCreatesNamesAndSelects)
{
  SelectorEvents events(this->Selector);
  this->Selector->SetSelectedNew("vtkSCNXScalarVolumeNode");
  // Showing the "create new" entry selects no node. It sends no event either: the four events
  // counted below all belong to the two creations.
  EXPECT_EQ(this->Selector->GetSelected(), nullptr);
  EXPECT_STREQ(this->Selector->GetWidget()->GetValue(), "Create New Vol");

  vtkSCNXNode* first = this->Selector->ProcessNewNodeCommand("vtkSCNXScalarVolumeNode", "AV");
  vtkSCNXNode* second = this->Selector->ProcessNewNodeCommand("vtkSCNXScalarVolumeNode", "AV");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(this->Scene->IsNodePresent(first));
  EXPECT_STREQ(first->GetName(), "AV");
  // A name already taken gets a numbered suffix, so the second "AV" becomes "AV_1".
  EXPECT_STREQ(second->GetName(), "AV_1");
  EXPECT_EQ(this->Selector->GetSelected(), second);
  EXPECT_STREQ(this->Selector->GetWidget()->GetValue(), "AV_1");
  // Each creation: the new node, then its selection, with the node as call data.
  ASSERT_EQ(events.Seen.size(), 4u);
  EXPECT_EQ(events.Seen[0], std::make_pair(11001ul, static_cast<void*>(first)));
  EXPECT_EQ(events.Seen[1], std::make_pair(11000ul, static_cast<void*>(first)));
  EXPECT_EQ(events.Seen[3], std::make_pair(11000ul, static_cast<void*>(second)));

  // A class the scene cannot create yields null and leaves the selection as it was.
  EXPECT_EQ(this->Selector->ProcessNewNodeCommand("vtkNoSuchNode", "X"), nullptr);
  EXPECT_EQ(this->Selector->GetSelected(), second);
}

TEST_F(LumoraNodeSelectorTest, MenuListsTheClassAndAPickSelects)
{
  vtkNew<vtkSCNXScalarVolumeNode> a;
  // Braces have a meaning in Tcl, so the label shows whether the name reaches the menu unparsed.
  a->SetName("{braced} name");
  vtkNew<vtkSCNXScalarVolumeNode> hidden;
  hidden->SetName("hidden");
  hidden->HideFromEditorsOn();
  this->Scene->AddNode(a);
  this->Scene->AddNode(hidden);
  // The pointer is kept across changes of the scene, so the selector must refill this same menu
  // and not replace it.
  vtkKWMenu* menu = this->Selector->GetWidget()->GetMenu();
  // Nodes of the class (the slice nodes of the views are not), then the two extra entries.
  ASSERT_EQ(menu->GetNumberOfItems(), 3);
  EXPECT_STREQ(menu->GetItemLabel(0), "{braced} name");
  EXPECT_STREQ(menu->GetItemLabel(1), "Create New Vol");
  EXPECT_STREQ(menu->GetItemLabel(2), "None");

  SelectorEvents events(this->Selector);
  // A user's pick: Tk invokes the menu entry.
  this->App()->EvalWords({ menu->GetWidgetName(), "invoke", "0" });
  EXPECT_EQ(this->Selector->GetSelected(), a.GetPointer());
  ASSERT_EQ(events.Seen.size(), 1u);
  EXPECT_EQ(events.Seen[0], std::make_pair(11000ul, static_cast<void*>(a.GetPointer())));

  // A node leaving the scene leaves the selection and the menu.
  this->Scene->RemoveNode(a);
  EXPECT_EQ(this->Selector->GetSelected(), nullptr);
  EXPECT_EQ(menu->GetNumberOfItems(), 2);
}

// A read builds the menu once, after its last node: it lists what the file holds, and a read
// that replaces the scene drops what it removed, the selection with it.
TEST_F(LumoraNodeSelectorTest, AReadSceneIsListedOnceItIsIn)
{
  vtkNew<vtkSCNXScalarVolumeNode> before;
  before->SetName("before");
  this->Scene->AddNode(before);
  this->Selector->SetSelected(before);
  vtkKWMenu* menu = this->Selector->GetWidget()->GetMenu();
  ASSERT_EQ(this->Scene->ImportFromString(
              "<SCNX version=\"1\"><Volume name=\"one\"/><Volume name=\"two\"/></SCNX>"), 1);
  // The import adds to the scene: "before", "one" and "two" plus the two extra entries make five.
  ASSERT_EQ(menu->GetNumberOfItems(), 5);
  EXPECT_STREQ(menu->GetItemLabel(1), "one");
  EXPECT_STREQ(menu->GetItemLabel(2), "two");
  ASSERT_EQ(
    this->Scene->ReadFromString("<SCNX version=\"1\"><Volume name=\"three\"/></SCNX>"), 1);
  EXPECT_EQ(this->Selector->GetSelected(), nullptr);
  // The read replaces the scene, which leaves "three" and the two extra entries.
  ASSERT_EQ(menu->GetNumberOfItems(), 3);
  EXPECT_STREQ(menu->GetItemLabel(0), "three");
}
