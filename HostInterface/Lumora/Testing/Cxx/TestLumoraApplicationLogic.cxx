/*
 * Checks the logic classes without a window: the application logic with its three slice views and
 * selection node, the module logic and the colour logic. The application logic puts its nodes into
 * the scene it is given, and a selection travels from the selection node's volume ID through
 * PropagateVolumeSelection to the background of each view. The module logic finds its scene
 * through the application logic unless it has its own, and passes on progress events from objects
 * that use its callback command. Each test builds its own scene and logics, so their order does
 * not matter.
 */
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraColorLogic.h"
#include "vtkLumoraModuleLogic.h"
#include "vtkLumoraSliceLogic.h"

#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXSelectionNode.h"
#include "vtkSCNXSliceNode.h"

#include <vtkCallbackCommand.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>

#include <gtest/gtest.h>

namespace
{
// Adds a cube of n voxels a side whose values are left unset, since the tests use only its size
// and identity. The volume is in the scene on return, so its ID can be selected, and the returned
// smart pointer keeps it alive after RemoveNode.
vtkSmartPointer<vtkSCNXScalarVolumeNode> AddVolume(vtkSCNXScene* scene, int n)
{
  auto volume = vtkSmartPointer<vtkSCNXScalarVolumeNode>::New();
  vtkNew<vtkImageData> image;
  image->SetDimensions(n, n, n);
  image->AllocateScalars(VTK_SHORT, 1);
  volume->SetAndObserveImageData(image);
  scene->AddNode(volume);
  return volume;
}
}

TEST(LumoraApplicationLogic, HasThreeNamedViews)
{
  vtkNew<vtkLumoraApplicationLogic> logic;
  ASSERT_EQ(logic->GetNumberOfSliceLogics(), 3);
  struct Case
  {
    const char* Name;
    const char* Orientation;
    double Normal[3];
  };
  const Case cases[] = { { "Red", "Axial", { 0, 0, 1 } }, { "Yellow", "Sagittal", { 1, 0, 0 } },
    { "Green", "Coronal", { 0, 1, 0 } } };
  for (int n = 0; n < 3; ++n)
  {
    const Case& c = cases[n];
    vtkLumoraSliceLogic* slice = logic->GetSliceLogic(c.Name);
    ASSERT_NE(slice, nullptr) << c.Name;
    EXPECT_EQ(logic->GetNthSliceLogic(n), slice);
    EXPECT_STREQ(slice->GetSliceNode()->GetLayoutName(), c.Name);
    EXPECT_STREQ(slice->GetSliceNode()->GetOrientationString(), c.Orientation);
    for (int i = 0; i < 3; ++i)
    {
      // Column 2 of SliceToRAS is the slice's own z axis in RAS, which is the plane's normal: (1,
      // 0, 0) for Sagittal means that it looks along R.
      EXPECT_DOUBLE_EQ(slice->GetSliceNode()->GetSliceToRAS()->GetElement(i, 2), c.Normal[i])
        << c.Name;
    }
  }
  // An unknown name, a null name and an index one past the end all give null.
  EXPECT_EQ(logic->GetSliceLogic("Blue"), nullptr);
  EXPECT_EQ(logic->GetSliceLogic(nullptr), nullptr);
  EXPECT_EQ(logic->GetNthSliceLogic(3), nullptr);
  EXPECT_NE(logic->GetSelectionNode(), nullptr);
}

TEST(LumoraApplicationLogic, PutsItsNodesIntoTheSceneOnce)
{
  vtkNew<vtkSCNXScene> scene;
  vtkNew<vtkLumoraApplicationLogic> logic;
  logic->SetSCNXScene(scene);
  EXPECT_EQ(scene->GetNumberOfNodesByClass("vtkSCNXSliceNode"), 3);
  EXPECT_EQ(scene->GetNumberOfNodesByClass("vtkSCNXSelectionNode"), 1);
  EXPECT_TRUE(scene->IsNodePresent(logic->GetSelectionNode()));
  EXPECT_EQ(logic->GetSliceLogic("Green")->GetSCNXScene(), scene.GetPointer());

  // Leaving the scene and coming back must not add second copies: three slice nodes and one
  // selection node still make 4.
  logic->SetSCNXScene(nullptr);
  logic->SetSCNXScene(scene);
  EXPECT_EQ(scene->GetNumberOfNodes(), 4);

  scene->Clear();
  // The document read holds no nodes, so the 4 counted afterwards can only have been put there by
  // the logic.
  ASSERT_EQ(scene->ReadFromString("<SCNX version=\"1\"></SCNX>"), 1);
  EXPECT_EQ(scene->GetNumberOfNodes(), 4) << "a read scene gets the views' nodes back";
}

TEST(LumoraApplicationLogic, PropagatesTheSelectedVolumeToEveryView)
{
  vtkNew<vtkSCNXScene> scene;
  vtkNew<vtkLumoraApplicationLogic> logic;
  logic->SetSCNXScene(scene);
  auto volume = AddVolume(scene, 4);

  logic->GetSelectionNode()->SetActiveVolumeID(volume->GetID());
  // With 0 the views take the volume but keep their 250 mm field of view; with 1, below, each view
  // is also fitted to it.
  logic->PropagateVolumeSelection(0);
  for (int n = 0; n < 3; ++n)
  {
    EXPECT_EQ(logic->GetNthSliceLogic(n)->GetBackgroundVolumeNode(), volume.GetPointer());
    EXPECT_DOUBLE_EQ(logic->GetNthSliceLogic(n)->GetSliceNode()->GetFieldOfView()[0], 250.0);
  }

  logic->PropagateVolumeSelection(1);
  for (int n = 0; n < 3; ++n)
  {
    // A 4-voxel cube of 1 mm fills the square views exactly.
    EXPECT_NEAR(logic->GetNthSliceLogic(n)->GetSliceNode()->GetFieldOfView()[0], 4.0, 1e-9);
  }

  // An ID that names no node empties the background instead of leaving the former volume shown.
  logic->GetSelectionNode()->SetActiveVolumeID("NoSuchNode");
  logic->PropagateVolumeSelection(1);
  EXPECT_EQ(logic->GetSliceLogic("Red")->GetBackgroundVolumeNode(), nullptr);
}

TEST(LumoraApplicationLogic, DropsARemovedVolumeFromTheViews)
{
  vtkNew<vtkSCNXScene> scene;
  vtkNew<vtkLumoraApplicationLogic> logic;
  logic->SetSCNXScene(scene);
  auto volume = AddVolume(scene, 3);
  auto other = AddVolume(scene, 3);
  logic->GetSelectionNode()->SetActiveVolumeID(volume->GetID());
  logic->PropagateVolumeSelection(0);

  // Removing a volume that is not shown must leave the views alone, so reacting to every removed
  // node would fail here.
  scene->RemoveNode(other);
  EXPECT_EQ(logic->GetSliceLogic("Red")->GetBackgroundVolumeNode(), volume.GetPointer());
  // No PropagateVolumeSelection follows: the removal by itself must clear all three views.
  scene->RemoveNode(volume);
  for (int n = 0; n < 3; ++n)
  {
    EXPECT_EQ(logic->GetNthSliceLogic(n)->GetBackgroundVolumeNode(), nullptr);
  }
}

TEST(LumoraModuleLogic, ReachesTheSceneThroughTheApplicationLogic)
{
  vtkNew<vtkSCNXScene> scene;
  vtkNew<vtkLumoraApplicationLogic> appLogic;
  appLogic->SetSCNXScene(scene);
  vtkNew<vtkLumoraModuleLogic> logic;
  EXPECT_EQ(logic->GetApplicationLogic(), nullptr);
  EXPECT_EQ(logic->GetSCNXScene(), nullptr);

  logic->SetApplicationLogic(appLogic);
  EXPECT_EQ(logic->GetApplicationLogic(), appLogic.GetPointer());
  EXPECT_EQ(logic->GetSCNXScene(), scene.GetPointer());

  // A scene set on the module logic itself wins over the application logic's.
  vtkNew<vtkSCNXScene> own;
  logic->SetSCNXScene(own);
  EXPECT_EQ(logic->GetSCNXScene(), own.GetPointer());
}

TEST(LumoraModuleLogic, ForwardsProgressOfWhatItObserves)
{
  vtkNew<vtkLumoraModuleLogic> logic;
  vtkNew<vtkSCNXScene> reader; // any object that reports progress
  struct Heard
  {
    unsigned long Event = 0;
    void* CallData = nullptr;
  } heard;
  vtkNew<vtkCallbackCommand> listener;
  listener->SetClientData(&heard);
  // The lambda captures nothing, so that it converts to the plain function pointer SetCallback
  // takes; its state comes in through the client data.
  listener->SetCallback([](vtkObject*, unsigned long event, void* clientData, void* callData) {
    *static_cast<Heard*>(clientData) = { event, callData };
  });
  double progress = 0.25;
  char name[] = "ct";
  // One case for each kind of call data: a string, a pointer to a double and null. They are
  // compared by address, so the logic must hand on the very pointer it received.
  const std::pair<unsigned long, void*> cases[] = { { vtkCommand::StartEvent, name },
    { vtkCommand::ProgressEvent, &progress }, { vtkCommand::EndEvent, nullptr } };
  for (const auto& c : cases)
  {
    // The event goes from the reader to the logic's callback command, which raises it again on the
    // logic, where the listener hears it.
    reader->AddObserver(c.first, logic->GetLogicCallbackCommand());
    logic->AddObserver(c.first, listener);
  }
  for (const auto& c : cases)
  {
    // Cleared so that what the previous case left cannot satisfy this one.
    heard = Heard();
    reader->InvokeEvent(c.first, c.second);
    EXPECT_EQ(heard.Event, c.first);
    EXPECT_EQ(heard.CallData, c.second) << "event " << c.first;
  }
  // Anything else stays with the object that raised it.
  heard = Heard();
  // ModifiedEvent does reach the callback command here, yet the logic must not raise it, so Event
  // keeps its initial 0.
  reader->AddObserver(vtkCommand::ModifiedEvent, logic->GetLogicCallbackCommand());
  logic->AddObserver(vtkCommand::ModifiedEvent, listener);
  reader->Modified();
  EXPECT_EQ(heard.Event, 0u);
}

TEST(LumoraColorLogic, NamesTheGreyRampAsDefault)
{
  vtkNew<vtkLumoraColorLogic> colors;
  // No scene is set, so the ID must be available without one.
  EXPECT_STREQ(colors->GetDefaultVolumeColorNodeID(), "vtkLumoraColorTableGrey");
}
