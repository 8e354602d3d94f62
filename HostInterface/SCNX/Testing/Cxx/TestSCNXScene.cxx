/*
 * Exercises vtkSCNXScene through its public calls: IDs and lookup, events, class registration,
 * undo, the list of references, and reading and writing XML as text and as files. Scenes come
 * mostly from NewScene, which registers a test node class so that its tag can be read back; file
 * tests take their paths from a fixture with its own folder. An error recorder attached to the
 * scene counts messages, so a refusal is checked by its return value, its message and the scene it
 * leaves behind. The limit constants halfway down feed the generated texts that sit at a limit or
 * just past it.
 */
#include "AcuvaneFileChecks.h"
#include "AcuvaneTestSupport.h"

#include "vtkSCNXFiducialListNode.h"
#include "vtkSCNXLinearTransformNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXSelectionNode.h"
#include "vtkSCNXSliceNode.h"

#include <vtkCallbackCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtksys/SystemTools.hxx>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
// A node that declares a reference to another node, as module nodes do.
class vtkTestVolumeNode : public vtkSCNXNode
{
public:
  static vtkTestVolumeNode* New();
  vtkTypeMacro(vtkTestVolumeNode, vtkSCNXNode);
  // The new node's one reference passes to the caller.
  vtkSCNXNode* CreateNodeInstance() override { return vtkTestVolumeNode::New(); }
  // The tag is the element name in scene text: a scene with this class registered turns
  // <TestVolume/> into one of these nodes.
  const char* GetNodeTagName() override { return "TestVolume"; }

protected:
  vtkTestVolumeNode() = default;
  ~vtkTestVolumeNode() override = default;
};
vtkStandardNewMacro(vtkTestVolumeNode);

// A node whose tag cannot be written.
class vtkTestBadTagNode : public vtkSCNXNode
{
public:
  static vtkTestBadTagNode* New();
  vtkTypeMacro(vtkTestBadTagNode, vtkSCNXNode);
  vtkSCNXNode* CreateNodeInstance() override { return vtkTestBadTagNode::New(); }
  // XML allows no space in an element name, so registering this class must be refused, and so must
  // writing a scene that holds such a node.
  const char* GetNodeTagName() override { return "bad tag"; }

protected:
  vtkTestBadTagNode() = default;
  ~vtkTestBadTagNode() override = default;
};
vtkStandardNewMacro(vtkTestBadTagNode);

// A file name in a fresh folder of its own, removed with the fixture.
class SCNXSceneFileTest : public ::testing::Test
{
protected:
  // With an empty folder path, Path("scene.scnx") would give "/scene.scnx" at the root of the file
  // system. A fatal failure here keeps gtest from running the test body.
  void SetUp() override { ASSERT_FALSE(this->Folder.Path.empty()); }
  std::string Path(const char* name) const { return this->Folder.Path + "/" + name; }
  AcuvaneTempDir Folder{ "scnx-scene" };
};

// Makes a scene that can read <TestVolume/> elements. The registered node is a temporary whose
// vtkNew lets go at the end of the statement, so the scene cannot lean on the caller's reference.
vtkSmartPointer<vtkSCNXScene> NewScene()
{
  auto scene = vtkSmartPointer<vtkSCNXScene>::New();
  scene->RegisterNodeClass(vtkNew<vtkTestVolumeNode>());
  return scene;
}
}

TEST(SCNXScene, GivesIDsOfClassNameAndCounter)
{
  auto scene = NewScene();
  vtkNew<vtkSCNXSliceNode> a;
  vtkNew<vtkSCNXSliceNode> b;
  vtkNew<vtkSCNXSelectionNode> c;
  EXPECT_EQ(scene->AddNode(a), a.GetPointer());
  scene->AddNode(b);
  scene->AddNode(c);
  // The counter runs per class: two slice nodes get 1 and 2, and the first selection node starts
  // at 1 again.
  EXPECT_STREQ(a->GetID(), "vtkSCNXSliceNode1");
  EXPECT_STREQ(b->GetID(), "vtkSCNXSliceNode2");
  EXPECT_STREQ(c->GetID(), "vtkSCNXSelectionNode1");
  EXPECT_EQ(a->GetScene(), scene.GetPointer());
  EXPECT_EQ(scene->GetNodeByID("vtkSCNXSliceNode2"), b.GetPointer());
  EXPECT_EQ(scene->GetNodeByID("vtkSCNXSliceNode9"), nullptr);
  EXPECT_EQ(scene->GetNodeByID(nullptr), nullptr);
}

TEST(SCNXScene, KeepsAFreeIDAndReplacesATakenOne)
{
  auto scene = NewScene();
  vtkNew<vtkTestVolumeNode> kept;
  // This is the ID the scene would generate first for the class, so the later nodes also show that
  // generated IDs step over one that was set by hand.
  kept->SetID("vtkTestVolumeNode1");
  scene->AddNode(kept);
  vtkNew<vtkTestVolumeNode> clash;
  clash->SetID("vtkTestVolumeNode1");
  scene->AddNode(clash);
  EXPECT_STREQ(kept->GetID(), "vtkTestVolumeNode1");
  EXPECT_STRNE(clash->GetID(), "vtkTestVolumeNode1");
  vtkNew<vtkTestVolumeNode> fresh;
  scene->AddNode(fresh);
  EXPECT_STRNE(fresh->GetID(), clash->GetID());
  EXPECT_STRNE(fresh->GetID(), kept->GetID());
}

TEST(SCNXScene, FindsANodeByTheIDItHoldsNow)
{
  auto scene = NewScene();
  vtkNew<vtkTestVolumeNode> a;
  vtkNew<vtkTestVolumeNode> b;
  scene->AddNode(a);
  scene->AddNode(b);
  // Copied, because the node's ID changes below and the pointer from GetID need not survive that.
  const std::string bID = b->GetID();

  // Renaming a node already in the scene must take effect in the lookup at once: the new ID finds
  // it and the old one finds nothing.
  a->SetID("renamed");
  EXPECT_EQ(scene->GetNodeByID("renamed"), a.GetPointer());
  EXPECT_EQ(scene->GetNodeByID("vtkTestVolumeNode1"), nullptr);
  // Two nodes holding one ID: the first in scene order, then the other once it has gone.
  b->SetID("renamed");
  EXPECT_EQ(scene->GetNodeByID("renamed"), a.GetPointer());
  scene->RemoveNode(a);
  EXPECT_EQ(scene->GetNodeByID("renamed"), b.GetPointer());
  // Node a has left the scene and b has since been renamed, so no node in the scene holds this ID
  // although a does.
  a->SetID(bID.c_str());
  EXPECT_EQ(scene->GetNodeByID(bID.c_str()), nullptr) << "a node out of the scene";
  // A node without an ID is found neither by its former ID nor by an empty string.
  b->SetID(nullptr);
  EXPECT_EQ(scene->GetNodeByID("renamed"), nullptr);
  EXPECT_EQ(scene->GetNodeByID(""), nullptr);

  // A node that knows the scene before it is added is not found until it is.
  vtkNew<vtkTestVolumeNode> pending;
  // SetScene sets the node's pointer to the scene but does not put the node in the list; AddNode
  // does that.
  pending->SetScene(scene);
  pending->SetID("pending");
  EXPECT_EQ(scene->GetNodeByID("pending"), nullptr);
  EXPECT_FALSE(scene->IsNodePresent(pending));
  scene->AddNode(pending);
  EXPECT_EQ(scene->GetNodeByID("pending"), pending.GetPointer());
  scene->Clear();
  EXPECT_EQ(scene->GetNodeByID("pending"), nullptr);
}

TEST(SCNXScene, AddNodeRefusesNullAndNodesOfAnotherScene)
{
  auto scene = NewScene();
  auto other = NewScene();
  vtkNew<vtkTestVolumeNode> node;
  other->AddNode(node);
  AcuvaneErrorRecorder errors(scene, AcuvaneErrorRecorder::ErrorsAndWarnings);
  EXPECT_EQ(scene->AddNode(nullptr), nullptr);
  EXPECT_EQ(scene->AddNode(node), nullptr);
  // One message for the null node and one for the node that belongs to the other scene.
  EXPECT_EQ(errors.Count(), 2);
  EXPECT_EQ(scene->GetNumberOfNodes(), 0);
  // The refused node stays with the scene that has it.
  EXPECT_EQ(node->GetScene(), other.GetPointer());

  // Adding twice keeps one entry.
  other->AddNode(node);
  EXPECT_EQ(other->GetNumberOfNodes(), 1);
}

TEST(SCNXScene, RaisesAddedAndRemovedEvents)
{
  auto scene = NewScene();
  std::vector<std::pair<unsigned long, void*>> heard;
  vtkNew<vtkCallbackCommand> listen;
  // The lambda captures nothing, as VTK needs a plain function pointer, so the vector travels as
  // client data. Each entry pairs the event number with the call data.
  listen->SetClientData(&heard);
  listen->SetCallback([](vtkObject*, unsigned long event, void* clientData, void* callData) {
    static_cast<std::vector<std::pair<unsigned long, void*>>*>(clientData)->emplace_back(
      event, callData);
  });
  // One command listens to both events; the event number stored with each entry tells them apart.
  scene->AddObserver(vtkSCNXScene::NodeAddedEvent, listen);
  scene->AddObserver(vtkSCNXScene::NodeRemovedEvent, listen);
  vtkNew<vtkSCNXSliceNode> node;
  scene->AddNode(node);
  scene->RemoveNode(node);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].first, static_cast<unsigned long>(vtkSCNXScene::NodeAddedEvent));
  // The call data of the added event is the node itself.
  EXPECT_EQ(heard[0].second, node.GetPointer());
  EXPECT_EQ(heard[1].first, static_cast<unsigned long>(vtkSCNXScene::NodeRemovedEvent));
  EXPECT_EQ(node->GetScene(), nullptr);
  // Back to the vtkNew's own reference, so the scene has given up the one it held.
  EXPECT_EQ(node->GetReferenceCount(), 1);
}

TEST(SCNXScene, FindsNodesByClassIncludingSubclasses)
{
  auto scene = NewScene();
  vtkNew<vtkSCNXSliceNode> slice;
  vtkNew<vtkTestVolumeNode> volume1;
  vtkNew<vtkTestVolumeNode> volume2;
  scene->AddNode(volume1);
  scene->AddNode(slice);
  scene->AddNode(volume2);
  // Matches come in scene order, with the slice node between them left out.
  const std::vector<vtkSCNXNode*> volumes = scene->GetNodesByClass("vtkTestVolumeNode");
  ASSERT_EQ(volumes.size(), 2u);
  EXPECT_EQ(volumes[0], volume1.GetPointer());
  EXPECT_EQ(volumes[1], volume2.GetPointer());
  // The base class name matches all three nodes, whatever their own class.
  EXPECT_EQ(scene->GetNumberOfNodesByClass("vtkSCNXNode"), 3);
  EXPECT_EQ(scene->GetNthNodeByClass(1, "vtkTestVolumeNode"), volume2.GetPointer());
  // The index counts matches from 0, so with two volumes 1 is the last and 2 gives null.
  EXPECT_EQ(scene->GetNthNodeByClass(2, "vtkTestVolumeNode"), nullptr);
  EXPECT_EQ(scene->GetNumberOfNodesByClass("vtkNoSuchNode"), 0);
  EXPECT_EQ(scene->GetNumberOfNodesByClass(nullptr), 0);
}

TEST(SCNXScene, CreatesRegisteredClassesByClassNameAndTag)
{
  auto scene = NewScene();
  vtkSmartPointer<vtkSCNXNode> byClass = scene->CreateNodeByClass("vtkTestVolumeNode");
  ASSERT_NE(byClass, nullptr);
  EXPECT_STREQ(byClass->GetClassName(), "vtkTestVolumeNode");
  // The smart pointer holds the only reference. A pointer from New() that was shared instead of
  // taken over would count 2 here and leak the node.
  EXPECT_EQ(byClass->GetReferenceCount(), 1);
  vtkSmartPointer<vtkSCNXNode> byTag = scene->CreateNodeByTag("Slice");
  ASSERT_NE(byTag, nullptr);
  EXPECT_STREQ(byTag->GetClassName(), "vtkSCNXSliceNode");
  // No recorder is attached yet, so just the null result is checked for an unknown tag. For an
  // unknown class name, below, one message is expected as well.
  EXPECT_EQ(scene->CreateNodeByTag("NoSuchTag"), nullptr);
  // The host's own classes are known to every scene.
  const char* const builtIn[][2] = { { "LinearTransform", "vtkSCNXLinearTransformNode" },
    { "FiducialList", "vtkSCNXFiducialListNode" }, { "Selection", "vtkSCNXSelectionNode" },
    { "Volume", "vtkSCNXScalarVolumeNode" }, { "VolumeDisplay", "vtkSCNXScalarVolumeDisplayNode" },
    { "VolumeArchetypeStorage", "vtkSCNXVolumeArchetypeStorageNode" } };
  for (const auto& entry : builtIn)
  {
    vtkSmartPointer<vtkSCNXNode> node = scene->CreateNodeByTag(entry[0]);
    ASSERT_NE(node, nullptr) << entry[0];
    EXPECT_STREQ(node->GetClassName(), entry[1]);
  }

  AcuvaneErrorRecorder errors(scene, AcuvaneErrorRecorder::ErrorsAndWarnings);
  EXPECT_EQ(scene->CreateNodeByClass("vtkNoSuchNode"), nullptr);
  EXPECT_EQ(errors.Count(), 1);
}

TEST(SCNXScene, RegisteringATagAgainReplacesTheClass)
{
  auto scene = NewScene();
  // NewScene has already registered vtkTestVolumeNode, so this number includes it and a second
  // registration of the same tag must not raise it.
  const int before = scene->GetNumberOfRegisteredNodeClasses();
  scene->RegisterNodeClass(vtkNew<vtkTestVolumeNode>());
  EXPECT_EQ(scene->GetNumberOfRegisteredNodeClasses(), before);
  AcuvaneErrorRecorder errors(scene, AcuvaneErrorRecorder::ErrorsAndWarnings);
  // The tag with a space and the null node are each refused with one message, and the number of
  // classes stays as it was.
  scene->RegisterNodeClass(vtkNew<vtkTestBadTagNode>());
  scene->RegisterNodeClass(nullptr);
  EXPECT_EQ(scene->GetNumberOfRegisteredNodeClasses(), before);
  EXPECT_EQ(errors.Count(), 2);
}

TEST(SCNXScene, SaveStateForUndoOnlyCountsWhileUndoIsOff)
{
  auto scene = NewScene();
  vtkNew<vtkTestVolumeNode> node;
  scene->AddNode(node);
  // Undo is off unless switched on. The calls are still counted, but no level is stored, so Undo
  // has nothing to restore and returns 0.
  scene->SaveStateForUndo();
  scene->SaveStateForUndo();
  EXPECT_EQ(scene->GetNumberOfSavedStates(), 2);
  EXPECT_EQ(scene->GetNumberOfUndoLevels(), 0);
  EXPECT_EQ(scene->Undo(), 0);
  EXPECT_EQ(scene->GetNumberOfNodes(), 1);
}

TEST(SCNXScene, UndoRestoresNodeListAndState)
{
  auto scene = NewScene();
  // Needed before SaveStateForUndo, which stores no level while the flag is off.
  scene->UndoFlagOn();
  vtkNew<vtkTestVolumeNode> kept;
  kept->SetName("before");
  vtkNew<vtkTestVolumeNode> removed;
  scene->AddNode(kept);
  scene->AddNode(removed);
  const std::string removedID = removed->GetID();
  scene->SaveStateForUndo();

  // Three kinds of change follow the saved state: an edited node, a removed one and an added one.
  // A single Undo must take back all three.
  kept->SetName("after");
  scene->RemoveNode(removed);
  vtkNew<vtkTestVolumeNode> added;
  scene->AddNode(added);

  ASSERT_EQ(scene->Undo(), 1);
  EXPECT_STREQ(kept->GetName(), "before");
  ASSERT_EQ(scene->GetNumberOfNodes(), 2);
  // The restored list holds the very same node objects in their old order, not copies, so pointers
  // kept by callers stay good.
  EXPECT_EQ(scene->GetNthNode(0), kept.GetPointer());
  EXPECT_EQ(scene->GetNthNode(1), removed.GetPointer());
  EXPECT_EQ(scene->GetNodeByID(removedID.c_str()), removed.GetPointer());
  EXPECT_FALSE(scene->IsNodePresent(added));
  // Undo uses up the level it restores, so the count goes from 1 to 0.
  EXPECT_EQ(scene->GetNumberOfUndoLevels(), 0);
}

TEST(SCNXScene, UndoStackKeepsTheNewestStates)
{
  auto scene = NewScene();
  scene->UndoFlagOn();
  scene->SetUndoStackLimit(2);
  // Five saves against a limit of 2: the stack stops at 2 levels while the count of saves goes on
  // to 5.
  for (int i = 0; i < 5; ++i)
  {
    scene->SaveStateForUndo();
  }
  EXPECT_EQ(scene->GetNumberOfUndoLevels(), 2);
  EXPECT_EQ(scene->GetNumberOfSavedStates(), 5);
}

TEST(SCNXScene, ReferencesGoWithTheReferencingNode)
{
  auto scene = NewScene();
  vtkNew<vtkSCNXSelectionNode> selection;
  scene->AddNode(selection);
  // Four calls leave one entry: the repeated pair is merged, and a null ID or a null node is
  // ignored. The ID need not belong to a node in the scene.
  scene->AddReferencedNodeID("vtkTestVolumeNode1", selection);
  scene->AddReferencedNodeID("vtkTestVolumeNode1", selection);
  scene->AddReferencedNodeID(nullptr, selection);
  scene->AddReferencedNodeID("vtkTestVolumeNode2", nullptr);
  ASSERT_EQ(scene->GetNumberOfReferencedNodeIDs(), 1);
  EXPECT_STREQ(scene->GetNthReferencedID(0), "vtkTestVolumeNode1");
  EXPECT_EQ(scene->GetNthReferencingNode(0), selection.GetPointer());
  EXPECT_EQ(scene->GetNthReferencedID(1), nullptr);
  // The entry belongs to the node that refers, so removing that node removes the entry.
  scene->RemoveNode(selection);
  EXPECT_EQ(scene->GetNumberOfReferencedNodeIDs(), 0);
}

TEST_F(SCNXSceneFileTest, WriteReadRoundTripKeepsEveryNode)
{
  auto scene = NewScene();
  vtkNew<vtkTestVolumeNode> volume;
  // Quotes, angle brackets and the ampersand must be escaped in an attribute, and the UTF-8 bytes
  // must pass unchanged. A hex escape runs on over further hex digits; the r after \x84 ends this
  // one.
  volume->SetName("CT \"planning\" <arterial> & more: \xC3\x84rztin \xE8\x82\x9D");
  // An XML parser turns a raw line break or tab in an attribute value into a space, so these come
  // back only if they are written as character references.
  volume->SetDescription("two\nlines, a tab\tand 'quotes'");
  volume->HideFromEditorsOn();
  scene->AddNode(volume);
  vtkNew<vtkSCNXLinearTransformNode> transform;
  // Neither 0.1 nor 1/3 has an exact binary form. A double needs up to 17 significant digits to
  // read back as the same value, and the comparison below allows no rounding.
  transform->GetMatrixTransformToParent()->SetElement(0, 3, 0.1);
  transform->GetMatrixTransformToParent()->SetElement(1, 1, 1.0 / 3.0);
  scene->AddNode(transform);
  vtkNew<vtkSCNXSelectionNode> selection;
  // The volume gets its ID when it is added, so it has to be in the scene before this line can
  // refer to it.
  selection->SetActiveVolumeID(volume->GetID());
  scene->AddNode(selection);
  vtkNew<vtkSCNXFiducialListNode> fiducials;
  // AddFiducialWithXYZ returns the index of the new fiducial, which selects the one to label.
  fiducials->SetNthFiducialLabelText(fiducials->AddFiducialWithXYZ(1.5f, -2.25f, 3.f, 1), "a&b");
  scene->AddNode(fiducials);

  const std::string path = this->Path("scene with spaces.scnx");
  ASSERT_EQ(scene->WriteToFile(path.c_str()), 1);
  EXPECT_FALSE(vtksys::SystemTools::FileExists(path + ".partial"));

  auto read = NewScene();
  AcuvaneErrorRecorder errors(read, AcuvaneErrorRecorder::ErrorsAndWarnings);
  ASSERT_EQ(read->ReadFromFile(path.c_str()), 1) << errors.All();
  // Warnings are recorded too, so this also rules out an element that was skipped.
  EXPECT_TRUE(errors.Messages.empty()) << errors.All();
  ASSERT_EQ(read->GetNumberOfNodes(), 4);
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_STREQ(read->GetNthNode(i)->GetID(), scene->GetNthNode(i)->GetID());
    EXPECT_STREQ(read->GetNthNode(i)->GetClassName(), scene->GetNthNode(i)->GetClassName());
  }
  vtkSCNXNode* readVolume = read->GetNodeByID(volume->GetID());
  ASSERT_NE(readVolume, nullptr);
  EXPECT_STREQ(readVolume->GetName(), volume->GetName());
  EXPECT_STREQ(readVolume->GetDescription(), volume->GetDescription());
  EXPECT_EQ(readVolume->GetHideFromEditors(), 1);
  EXPECT_EQ(readVolume->GetScene(), read.GetPointer());

  auto* readTransform =
    vtkSCNXLinearTransformNode::SafeDownCast(read->GetNodeByID(transform->GetID()));
  ASSERT_NE(readTransform, nullptr);
  for (int r = 0; r < 4; ++r)
  {
    for (int c = 0; c < 4; ++c)
    {
      EXPECT_EQ(readTransform->GetMatrixTransformToParent()->GetElement(r, c),
        transform->GetMatrixTransformToParent()->GetElement(r, c))
        << "element " << r << "," << c << " must read back exactly";
    }
  }
  auto* readSelection =
    vtkSCNXSelectionNode::SafeDownCast(read->GetNodeByID(selection->GetID()));
  ASSERT_NE(readSelection, nullptr);
  EXPECT_STREQ(readSelection->GetActiveVolumeID(), volume->GetID());
  // The list of references is not copied from the first scene; reading the selection node has to
  // build it again.
  ASSERT_EQ(read->GetNumberOfReferencedNodeIDs(), 1);
  EXPECT_STREQ(read->GetNthReferencedID(0), volume->GetID());
  EXPECT_EQ(read->GetNthReferencingNode(0), readSelection);

  auto* readFiducials =
    vtkSCNXFiducialListNode::SafeDownCast(read->GetNodeByID(fiducials->GetID()));
  ASSERT_NE(readFiducials, nullptr);
  ASSERT_EQ(readFiducials->GetNumberOfFiducials(), 1);
  EXPECT_STREQ(readFiducials->GetNthFiducialLabelText(0), "a&b");

  // A new node after reading does not take an ID that came from the file.
  vtkNew<vtkTestVolumeNode> later;
  // The file brought a volume numbered 1, while this scene has not numbered one itself. A counter
  // that ignored the IDs it read would hand out the same ID.
  read->AddNode(later);
  EXPECT_STRNE(later->GetID(), volume->GetID());
}

TEST(SCNXScene, WritesTheDocumentFraming)
{
  // A plain scene will do here, because the selection class is among those each scene knows.
  vtkNew<vtkSCNXScene> scene;
  vtkNew<vtkSCNXSelectionNode> selection;
  scene->AddNode(selection);
  std::ostringstream out;
  ASSERT_EQ(scene->WriteToStream(out), 1);
  // The comparison is byte for byte, including the space after each attribute value. The name and
  // the active volume were not set and must not appear as empty attributes.
  const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<SCNX version=\"1\">\n"
                               "  <Selection\n"
                               "     id=\"vtkSCNXSelectionNode1\" \n"
                               "     hideFromEditors=\"0\" \n"
                               "  />\n"
                               "</SCNX>\n";
  EXPECT_EQ(out.str(), expected);
}

TEST(SCNXScene, DamagedTextIsRefusedAndTheSceneKept)
{
  const char* const cases[] = {
    "",
    "not xml at all",
    "\x01\x02\x03\xff\xfe",
    "<SCNX version=\"1\">",                                      // cut short
    "<SCNX version=\"1\"><Slice name=\"a\" </SCNX>",             // broken element
    "<SCNX version=\"1\"><Slice name=\"a & b\"/></SCNX>",        // raw ampersand
    "<SCNX version=\"1\"><Slice name=\"a\"/></SCNX><SCNX/>",     // two roots
    "<Scene version=\"1\"><Slice/></Scene>",                     // another root
    "<SCNX version=\"2\"><Slice/></SCNX>",                       // another version
    "<SCNX><Slice/></SCNX>",                                     // no version
  };
  for (const char* text : cases)
  {
    auto scene = NewScene();
    vtkNew<vtkTestVolumeNode> node;
    node->SetName("kept");
    scene->AddNode(node);
    // No node holds this ID. The entry is there to show that a refused text leaves the list of
    // references alone as well as the nodes.
    scene->AddReferencedNodeID("vtkSomething1", node);
    AcuvaneErrorRecorder errors(scene, AcuvaneErrorRecorder::ErrorsAndWarnings);
    EXPECT_EQ(scene->ReadFromString(text), 0) << "text: " << text;
    EXPECT_EQ(scene->ImportFromString(text), 0) << "text: " << text;
    // One message from the read and one from the import.
    EXPECT_EQ(errors.Count(), 2) << "text: " << text << "\n" << errors.All();
    EXPECT_NE(errors.All().find("Cannot read scene text"), std::string::npos) << errors.All();
    ASSERT_EQ(scene->GetNumberOfNodes(), 1) << "text: " << text;
    EXPECT_EQ(scene->GetNthNode(0), node.GetPointer());
    EXPECT_STREQ(node->GetName(), "kept");
    EXPECT_EQ(scene->GetNumberOfReferencedNodeIDs(), 1);
  }
}

namespace
{
// The scene reader's limits.
const int MaximumDepth = 64;                     // levels, the root counted
// 1 << 20 is 1048576. The messages expected in the test below spell out the limits, or the limit
// plus one, as literal numbers, so a changed constant needs those texts changed too.
const size_t MaximumAttributeLength = 1 << 20;   // bytes of a name or value
const int MaximumAttributes = 1024;              // per element
// 16 << 20 is 16777216, the number in the message for a text that is too long and the 16 MiB in
// the one for a file.
const size_t MaximumFileSize = 16 << 20;         // bytes of a file or text
const int MaximumNodes = 100000;                 // elements under the root

// A root holding `count` bare nodes.
std::string Bare(int count)
{
  std::string text = "<SCNX version=\"1\">";
  for (int i = 0; i < count; ++i)
  {
    text += "<TestVolume/>";
  }
  return text + "</SCNX>";
}

// A root and nested elements `<a>` to `depth` levels in all.
std::string Nested(int depth)
{
  // The root is the first level, so depth - 1 elements go inside it: Nested(64) has 63 <a>
  // elements and Nested(65) has 64.
  std::string text = "<SCNX version=\"1\">";
  for (int i = 0; i < depth - 1; ++i)
  {
    text += "<a>";
  }
  for (int i = 0; i < depth - 1; ++i)
  {
    text += "</a>";
  }
  return text + "</SCNX>";
}

// The attributes go in as they are, without escaping, so callers pass well-formed XML.
std::string SliceWith(const std::string& attributes)
{
  return "<SCNX version=\"1\"><Slice " + attributes + "/></SCNX>";
}

// The names are numbered because XML forbids the same attribute twice in one element.
// Attributes(2) gives a0="" a1="" with a space after each.
std::string Attributes(int count)
{
  std::string text;
  for (int i = 0; i < count; ++i)
  {
    text += "a" + std::to_string(i) + "=\"\" ";
  }
  return text;
}
}

TEST(SCNXScene, TextBeyondTheReadersLimitsIsRefusedAndTheSceneKept)
{
  const int depth = MaximumDepth;
  const size_t length = MaximumAttributeLength;
  struct Case
  {
    const char* What;
    std::string Text;
    const char* Message; // what the error says, empty for a text that is read
  };
  // Most limits are tried in pairs, at the limit and one past it. The texts aimed at depth,
  // attributes or nodes stay far below 16 MiB, so that the size check does not answer first:
  // 100001 bare nodes of 13 bytes are about 1.3 MB. The last value breaks both the attribute and
  // the text limit, and the message must name the text.
  const Case cases[] = {
    // 1.4 MB that overflowed the stack while the element tree was freed.
    { "200,000 levels", Nested(200000), "nest deeper than 64 levels" },
    { "one level too deep", Nested(depth + 1), "nest deeper than 64 levels" },
    { "as deep as read", Nested(depth), "" },
    { "a value too long", SliceWith("name=\"" + std::string(length + 1, 'x') + "\""),
      "attribute name of <Slice> is 1048577 bytes long" },
    { "a name too long", SliceWith(std::string(length + 1, 'n') + "=\"\""), "1048577 bytes" },
    { "a value as long as read", SliceWith("name=\"" + std::string(length, 'x') + "\""), "" },
    { "too many attributes", SliceWith(Attributes(MaximumAttributes + 1)),
      "<Slice> has 1025 attributes" },
    { "as many attributes as read", SliceWith(Attributes(MaximumAttributes)),
      "" },
    // A 16 MiB file of them made 3.36 million nodes, 44 s and 8 GB.
    { "too many nodes", Bare(MaximumNodes + 1), "it holds more than 100000 nodes" },
    { "as many nodes as read", Bare(MaximumNodes), "" },
    // 32 MB in one attribute, which expat took a minute over.
    { "a text too long", SliceWith("name=\"" + std::string(32 << 20, 'x') + "\""),
      "longer than 16777216 bytes" },
  };
  for (const Case& c : cases)
  {
    // Names the case in a failure, since the texts are too large to print.
    SCOPED_TRACE(c.What);
    auto scene = NewScene();
    vtkNew<vtkTestVolumeNode> node;
    scene->AddNode(node);
    AcuvaneErrorRecorder errors(scene, AcuvaneErrorRecorder::ErrorsAndWarnings);
    // An empty message marks a text at the limit, which must be read. Messages are not counted for
    // these, as the nested <a> elements belong to no registered class.
    if (!*c.Message)
    {
      EXPECT_EQ(scene->ReadFromString(c.Text.c_str()), 1) << errors.All();
      continue;
    }
    EXPECT_EQ(scene->ReadFromString(c.Text.c_str()), 0);
    EXPECT_EQ(scene->ImportFromString(c.Text.c_str()), 0);
    ASSERT_EQ(errors.Count(), 2) << errors.All();
    EXPECT_NE(errors.Last().find("Cannot read scene text: "), std::string::npos)
      << errors.Last();
    EXPECT_NE(errors.Last().find(c.Message), std::string::npos) << errors.Last();
    ASSERT_EQ(scene->GetNumberOfNodes(), 1);
    EXPECT_EQ(scene->GetNthNode(0), node.GetPointer());
  }
}

TEST_F(SCNXSceneFileTest, AFileLargerThanTheReaderTakesIsRefusedUnread)
{
  // Sparse: the size alone must refuse it.
  const std::string path = this->Path("large.scnx");
  {
    // The inner scope closes the stream, so the file has its full size before it is read.
    std::ofstream out(path, std::ios::binary);
    out << "<SCNX version=\"1\">";
    // One byte written at offset 16777216 makes a file of 16777217 bytes, one more than the limit.
    out.seekp(MaximumFileSize);
    out << ">";
  }
  auto scene = NewScene();
  vtkNew<vtkTestVolumeNode> node;
  scene->AddNode(node);
  AcuvaneErrorRecorder errors(scene, AcuvaneErrorRecorder::ErrorsAndWarnings);
  EXPECT_EQ(scene->ReadFromFile(path.c_str()), 0);
  ASSERT_EQ(errors.Count(), 1) << errors.All();
  EXPECT_NE(errors.Last().find(path + ": it is larger than 16 MiB"), std::string::npos)
    << errors.Last();
  EXPECT_EQ(scene->GetNumberOfNodes(), 1);
}

// A FIFO used to hang the read, /dev/zero to grow it until the host died.
TEST_F(SCNXSceneFileTest, InputsThatAreNoFilesAreRefusedWithoutWaiting)
{
  for (const AcuvaneNonFile& c : AcuvaneNonFiles(this->Folder.Path, MaximumFileSize))
  {
    SCOPED_TRACE(c.Label);
    // Built at the top of the pass so that it covers both the read and the import, either of which
    // could block.
    AcuvaneWatchdog watchdog("reading a scene from " + c.Label, 20);
    auto scene = NewScene();
    vtkNew<vtkTestVolumeNode> node;
    scene->AddNode(node);
    AcuvaneErrorRecorder errors(scene, AcuvaneErrorRecorder::ErrorsAndWarnings);
    EXPECT_EQ(scene->ReadFromFile(c.Path.c_str()), 0);
    EXPECT_EQ(scene->ImportFromFile(c.Path.c_str()), 0);
    ASSERT_EQ(errors.Count(), 2) << errors.All();
    EXPECT_NE(errors.Last().find("Cannot read scene file " + c.Path + ": " + c.Says),
      std::string::npos) << errors.Last();
    ASSERT_EQ(scene->GetNumberOfNodes(), 1);
    EXPECT_EQ(scene->GetNthNode(0), node.GetPointer());
  }
}

TEST_F(SCNXSceneFileTest, MissingOrUnreadableFilesAreRefused)
{
  auto scene = NewScene();
  AcuvaneErrorRecorder errors(scene, AcuvaneErrorRecorder::ErrorsAndWarnings);
  EXPECT_EQ(scene->ReadFromFile(this->Path("absent.scnx").c_str()), 0);
  // A folder can exist and still not be read as a scene. With the missing file, the empty name and
  // the null pointer that makes four refusals, each with one message.
  EXPECT_EQ(scene->ReadFromFile(this->Folder.Path.c_str()), 0);
  EXPECT_EQ(scene->ReadFromFile(""), 0);
  EXPECT_EQ(scene->ReadFromFile(nullptr), 0);
  EXPECT_EQ(errors.Count(), 4) << errors.All();
  EXPECT_NE(errors.All().find("absent.scnx"), std::string::npos) << errors.All();
}

TEST(SCNXScene, UnknownElementsAreSkippedWithAWarning)
{
  auto scene = NewScene();
  AcuvaneErrorRecorder errors(scene, AcuvaneErrorRecorder::ErrorsAndWarnings);
  // The skipped element does not fail the read: the result is 1 and the known element after it
  // still becomes a node.
  ASSERT_EQ(scene->ReadFromString("<SCNX version=\"1\"><Unknown id=\"x1\"/>"
                                  "<TestVolume id=\"v1\" name=\"a\"/></SCNX>"),
    1);
  ASSERT_EQ(scene->GetNumberOfNodes(), 1);
  EXPECT_STREQ(scene->GetNthNode(0)->GetID(), "v1");
  ASSERT_EQ(errors.Count(), 1);
  EXPECT_NE(errors.Last().find("Unknown"), std::string::npos) << errors.Last();
}

TEST(SCNXScene, ReadingReplacesImportingAdds)
{
  const char* text = "<SCNX version=\"1\"><TestVolume id=\"v1\"/></SCNX>";
  auto scene = NewScene();
  vtkNew<vtkTestVolumeNode> old;
  scene->AddNode(old);
  ASSERT_EQ(scene->ReadFromString(text), 1);
  EXPECT_EQ(scene->GetNumberOfNodes(), 1);
  EXPECT_FALSE(scene->IsNodePresent(old));
  // The replaced node is still held by its vtkNew, so it must not keep pointing at the scene.
  EXPECT_EQ(old->GetScene(), nullptr);
  // The same text again: v1 is already taken by the node just read, yet the import adds a second
  // node instead of replacing or dropping one.
  ASSERT_EQ(scene->ImportFromString(text), 1);
  EXPECT_EQ(scene->GetNumberOfNodes(), 2);
}

TEST(SCNXScene, ImportRenamesTakenIDsAndReferencesFollow)
{
  auto scene = NewScene();
  vtkNew<vtkTestVolumeNode> existing;
  existing->SetID("vtkTestVolumeNode1");
  scene->AddNode(existing);

  // The file's volume has the ID of the existing one; its selection node refers to it.
  const char* text = "<SCNX version=\"1\">"
                     "<TestVolume id=\"vtkTestVolumeNode1\" name=\"imported\"/>"
                     "<Selection id=\"vtkSCNXSelectionNode1\" "
                     "activeVolumeID=\"vtkTestVolumeNode1\"/>"
                     "</SCNX>";
  ASSERT_EQ(scene->ImportFromString(text), 1);
  ASSERT_EQ(scene->GetNumberOfNodes(), 3);
  EXPECT_STREQ(existing->GetID(), "vtkTestVolumeNode1");
  // Imported nodes follow the existing ones in file order: index 1 is the volume and index 2 the
  // selection.
  vtkSCNXNode* imported = scene->GetNthNode(1);
  ASSERT_STREQ(imported->GetName(), "imported");
  EXPECT_STRNE(imported->GetID(), "vtkTestVolumeNode1");

  auto* selection = vtkSCNXSelectionNode::SafeDownCast(scene->GetNthNode(2));
  ASSERT_NE(selection, nullptr);
  // The text says vtkTestVolumeNode1, which now names the older volume. Left as written, the
  // reference would silently point at the wrong node.
  EXPECT_STREQ(selection->GetActiveVolumeID(), imported->GetID());
  ASSERT_EQ(scene->GetNumberOfReferencedNodeIDs(), 1);
  EXPECT_STREQ(scene->GetNthReferencedID(0), imported->GetID())
    << "the scene's reference list follows the renamed ID";
  EXPECT_EQ(scene->GetNthReferencingNode(0), selection);
}

TEST(SCNXScene, DuplicateIDsInOneFileAreMadeUnique)
{
  auto scene = NewScene();
  // The first v keeps its ID, the second gets another, and the element with no ID gets one of its
  // own.
  ASSERT_EQ(scene->ReadFromString("<SCNX version=\"1\"><TestVolume id=\"v\"/>"
                                  "<TestVolume id=\"v\"/><TestVolume/></SCNX>"),
    1);
  ASSERT_EQ(scene->GetNumberOfNodes(), 3);
  const std::string a = scene->GetNthNode(0)->GetID();
  const std::string b = scene->GetNthNode(1)->GetID();
  const std::string c = scene->GetNthNode(2)->GetID();
  EXPECT_EQ(a, "v");
  EXPECT_NE(b, a);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
}

TEST_F(SCNXSceneFileTest, AFailedWriteKeepsThePreviousFile)
{
  auto scene = NewScene();
  vtkNew<vtkTestVolumeNode> volume;
  scene->AddNode(volume);
  const std::string path = this->Path("scene.scnx");
  ASSERT_EQ(scene->WriteToFile(path.c_str()), 1);
  // The bytes of the good file, which each failed write below must leave as they are.
  const std::string before = AcuvaneReadFile(path);

  vtkNew<vtkTestBadTagNode> bad;
  // The tag is refused when the class is registered, but AddNode takes the node, so the failure
  // comes only in the writing.
  scene->AddNode(bad);
  AcuvaneErrorRecorder errors(scene, AcuvaneErrorRecorder::ErrorsAndWarnings);
  EXPECT_EQ(scene->WriteToFile(path.c_str()), 0);
  // The folders in this path do not exist, so there is nowhere to put the file. With the bad tag
  // and the null path that makes three messages.
  EXPECT_EQ(scene->WriteToFile(this->Path("no/such/folder.scnx").c_str()), 0);
  EXPECT_EQ(scene->WriteToFile(nullptr), 0);
  EXPECT_EQ(errors.Count(), 3) << errors.All();
  EXPECT_EQ(AcuvaneReadFile(path), before);
  EXPECT_FALSE(vtksys::SystemTools::FileExists(path + ".partial"));
  // Listing the whole folder catches a leftover temporary file under whatever name.
  EXPECT_EQ(AcuvaneFolderEntries(this->Folder.Path), std::vector<std::string>{ "scene.scnx" });

  // A full disk: the file system refuses the bytes past the old file's size.
  scene->RemoveNode(bad);
  // The new text must be longer than the old file, because the limit below is set to exactly that
  // size.
  volume->SetName("a name long enough to make the file grow");
  // A recorder of its own, so that the count covers this one write.
  AcuvaneErrorRecorder full(scene);
  {
    // The inner scope ends the limit before the checks that follow.
    AcuvaneFileSizeLimit limit(before.size());
    EXPECT_EQ(scene->WriteToFile(path.c_str()), 0);
  }
  ASSERT_EQ(full.Count(), 1) << full.All();
  // "File too large" is the system's text for EFBIG, so the message has to carry the cause and not
  // just the path.
  EXPECT_NE(full.All().find("WriteToFile: cannot write " + path + ": File too large"),
    std::string::npos)
    << full.All();
  EXPECT_EQ(AcuvaneReadFile(path), before);
  EXPECT_EQ(AcuvaneFolderEntries(this->Folder.Path), std::vector<std::string>{ "scene.scnx" });
}

// The scene used to go to a fixed "<file>.partial" first, following a link planted there.
TEST_F(SCNXSceneFileTest, AWriteNeverGoesThroughAPlantedLink)
{
  auto scene = NewScene();
  vtkNew<vtkTestVolumeNode> volume;
  volume->SetName("saved");
  scene->AddNode(volume);
  // The stream output serves as the reference for what each file must contain.
  std::ostringstream expected;
  ASSERT_EQ(scene->WriteToStream(expected), 1);
  // The link stands first next to the target, under the .partial name, and then at the target path
  // itself.
  for (const char* suffix : { ".partial", "" })
  {
    AcuvaneTempDir elsewhere("scnx-victim");
    const std::string victim = elsewhere.Path + "/victim";
    AcuvaneWriteFile(victim, "not a scene\n");
    const std::string path = this->Path("scene.scnx");
    // The first pass leaves a real scene.scnx behind, and symlink fails when the name exists.
    std::remove(path.c_str());
    ASSERT_EQ(symlink(victim.c_str(), (path + suffix).c_str()), 0);
    ASSERT_EQ(scene->WriteToFile(path.c_str()), 1) << "link at scene.scnx" << suffix;
    // The path must hold the scene and the linked file its old text. In the second pass this means
    // that the link is replaced and not followed.
    EXPECT_EQ(AcuvaneReadFile(path), expected.str()) << "link at scene.scnx" << suffix;
    EXPECT_EQ(AcuvaneReadFile(victim), "not a scene\n") << "link at scene.scnx" << suffix;
    // The folder the link points into goes away with this pass, so a link still there is removed
    // with it.
    std::remove((path + suffix).c_str());
  }
}

TEST(SCNXScene, ClearEmptiesButKeepsRegisteredClasses)
{
  auto scene = NewScene();
  const int classes = scene->GetNumberOfRegisteredNodeClasses();
  vtkNew<vtkSCNXSliceNode> slice;
  scene->AddNode(slice);
  scene->AddReferencedNodeID("x", slice);
  // Nodes and references go and the node's scene pointer is cleared, but the registered classes
  // stay, so the scene can read again without registering them anew.
  scene->Clear();
  EXPECT_EQ(scene->GetNumberOfNodes(), 0);
  EXPECT_EQ(scene->GetNumberOfReferencedNodeIDs(), 0);
  EXPECT_EQ(slice->GetScene(), nullptr);
  EXPECT_EQ(scene->GetNumberOfRegisteredNodeClasses(), classes);
}

TEST(SCNXScene, DestroyingTheSceneDetachesNodesStillHeld)
{
  // Declared outside the block so that the node outlives the scene.
  vtkNew<vtkSCNXSliceNode> slice;
  {
    auto scene = NewScene();
    scene->AddNode(slice);
  }
  // A scene pointer left in place would now dangle. The count of 1 shows that the scene gave back
  // its reference too.
  EXPECT_EQ(slice->GetScene(), nullptr);
  EXPECT_EQ(slice->GetReferenceCount(), 1);
}
