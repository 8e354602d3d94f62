/*
 * Loads small NRRD files written to a temporary folder, first through the volume loader alone and
 * then through the application logic that builds on it. The two differ on failure: the loader
 * leaves its nodes in the scene when the read fails, while the application logic ends with the
 * scene as it was. They also differ on success, where the logic adds automatic levels, the
 * selection, the slice views and a message to the operator. ReadLog records the events raised
 * during a load, and the fixture supplies the folder and the operator's message log. The last test
 * needs a shared CT series and is skipped without it.
 */
#include "AcuvaneOperatorMessages.h"
#include "AcuvaneTestSupport.h"

#include "vtkLumoraApplication.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkLumoraVolumeLoader.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXSelectionNode.h"
#include "vtkSCNXVolumeArchetypeStorageNode.h"

#include <vtkCallbackCommand.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A 3 x 2 x 2 volume of shorts, 0 to 1100, written as text.
const char* const SmallNrrd = "NRRD0004\ntype: short\ndimension: 3\n"
                              "space: left-posterior-superior\nsizes: 3 2 2\n"
                              "space directions: (1,0,0) (0,1,0) (0,0,2)\n"
                              "kinds: domain domain domain\nencoding: ascii\n"
                              "space origin: (0,0,0)\n\n"
                              "0 100 200 300 400 500 600 700 800 900 1000 1100\n";
// A header the reader accepts over data it cannot read.
const char* const BrokenNrrd =
  "NRRD0004\ntype: short\ndimension: 3\nsizes: 10 10 10\nencoding: raw\n\nxx";

// Keeps the events a loader or logic raises while reading, in order, with the start's name.
struct ReadLog
{
  // The observers keep a raw pointer to this log and are not removed, so the log must not be
  // copied or moved, and the watched object must raise none of these events once the log is gone.
  explicit ReadLog(vtkObject* object)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback([](vtkObject*, unsigned long event, void* self, void* data) {
      auto* log = static_cast<ReadLog*>(self);
      log->Events.push_back(event);
      // The data is read as text for the start event alone; VTK's progress events carry a pointer
      // to a double instead.
      if (event == vtkCommand::StartEvent)
      {
        log->Name = static_cast<const char*>(data);
      }
    });
    for (unsigned long event :
      { vtkCommand::StartEvent, vtkCommand::ProgressEvent, vtkCommand::EndEvent })
    {
      object->AddObserver(event, this->Command);
    }
  }
  // Start, at least one progress, end.
  bool Complete() const
  {
    // The size is tested first because front, back and index 1 need elements to exist. Start,
    // progress, progress, end passes; start, end fails on size.
    return this->Events.size() >= 3 && this->Events.front() == vtkCommand::StartEvent &&
      this->Events[1] == vtkCommand::ProgressEvent && this->Events.back() == vtkCommand::EndEvent;
  }
  std::vector<unsigned long> Events;
  std::string Name;
  vtkNew<vtkCallbackCommand> Command;
};

class LumoraVolumeLoaderTest : public ::testing::Test
{
protected:
  // A fatal failure here makes googletest skip the test body, so without a folder no test goes on
  // to write its files at the root of the file system.
  void SetUp() override { ASSERT_FALSE(this->Folder.Path.empty()); }

  AcuvaneTempDir Folder{ "lumora-volumes" };
  AcuvaneOperatorMessages Messages;
  vtkLumoraApplication* const App = this->Messages.App;
};
}

TEST_F(LumoraVolumeLoaderTest, TheLoaderAddsThreeLinkedNodesAsTheSharedDefaults)
{
  vtkNew<vtkSCNXScene> scene;
  vtkNew<vtkLumoraVolumeLoader> loader;
  ReadLog log(loader);
  const std::string path = AcuvaneWriteFile(this->Folder.Path + "/small.nrrd", SmallNrrd);

  ASSERT_EQ(loader->Load(scene, path.c_str(), "my volume"), vtkLumoraVolumeLoader::Loaded);
  vtkSCNXScalarVolumeNode* volume = loader->GetVolumeNode();
  ASSERT_NE(volume, nullptr);
  // The three are the volume, its storage node and its display node, each checked below. The
  // colour table is referred to by ID and is not added to the scene.
  EXPECT_EQ(scene->GetNumberOfNodes(), 3);
  // One saved state covers the whole load, not one for each node added.
  EXPECT_EQ(scene->GetNumberOfSavedStates(), 1);
  EXPECT_STREQ(volume->GetName(), "my volume");
  EXPECT_EQ(volume->GetLabelMap(), 0);
  ASSERT_NE(volume->GetImageData(), nullptr);
  EXPECT_EQ(volume->GetImageData()->GetNumberOfPoints(), 12);
  auto* storage = vtkSCNXVolumeArchetypeStorageNode::SafeDownCast(volume->GetStorageNode());
  ASSERT_NE(storage, nullptr);
  EXPECT_EQ(storage->GetFileName(), path);
  EXPECT_EQ(storage->GetCenterImage(), 0);
  EXPECT_EQ(storage->GetSingleFile(), 0);
  EXPECT_EQ(storage->GetUseOrientationFromFile(), 1);
  vtkSCNXScalarVolumeDisplayNode* display = volume->GetScalarVolumeDisplayNode();
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->GetAutoWindowLevel(), 0);
  EXPECT_EQ(display->GetInterpolate(), 1);
  EXPECT_STREQ(display->GetColorNodeID(), "vtkLumoraColorTableGrey");
  // No levels are computed: the display node's defaults stand.
  EXPECT_EQ(display->GetWindow(), 256.0);
  EXPECT_TRUE(log.Complete()) << log.Events.size() << " events";
  EXPECT_EQ(log.Name, "my volume");
  EXPECT_STREQ(loader->GetErrorText(), "");
  // The loader is silent on success; the "Loaded" message comes from the application logic.
  EXPECT_EQ(this->App->GetNumberOfMessages(), 0);
}

TEST_F(LumoraVolumeLoaderTest, TheLoaderKeepsWhatItAddedWhenTheReadFails)
{
  struct Case
  {
    const char* File; // null: no file written
    const char* Contents;
    bool WithScene;
    vtkLumoraVolumeLoader::Result Result;
    int Nodes;
    const char* Told; // start of the operator's error, after "Cannot load FILE"; null: none
  };
  // The rows go through the possible failures. The first file name has spaces, brackets and a
  // dollar sign, which must reach the message unchanged. The third file is readable but no scene
  // is given, which is answered by the result alone, with no message. Only the last row gets as
  // far as adding nodes, and its three nodes stay after the failed read.
  const Case cases[] = {
    { "notes [x] $y.txt", "not an image\n", true, vtkLumoraVolumeLoader::NotAVolumeFile, 0,
      ": not a volume file or DICOM folder this host reads" },
    { nullptr, nullptr, true, vtkLumoraVolumeLoader::NotAVolumeFile, 0,
      ": No such file or directory" },
    { "small.nrrd", SmallNrrd, false, vtkLumoraVolumeLoader::NoScene, 0, nullptr },
    { "broken.nrrd", BrokenNrrd, true, vtkLumoraVolumeLoader::ReadFailed, 3,
      ": ReadData: cannot read" },
  };
  for (const Case& c : cases)
  {
    const std::string path = this->Folder.Path + "/" + (c.File ? c.File : "missing.nrrd");
    if (c.File)
    {
      AcuvaneWriteFile(path, c.Contents);
    }
    vtkNew<vtkSCNXScene> scene;
    vtkNew<vtkLumoraVolumeLoader> loader;
    // The log belongs to the shared application and outlives each round, so messages of the
    // previous row would otherwise be counted in this one.
    this->App->ClearMessages();

    EXPECT_EQ(loader->Load(c.WithScene ? scene.GetPointer() : nullptr, path.c_str(), "v"),
      c.Result)
      << path;
    EXPECT_EQ(scene->GetNumberOfNodes(), c.Nodes) << path;
    // A state is saved only when nodes are added, so a refused file leaves no trace there either.
    EXPECT_EQ(scene->GetNumberOfSavedStates(), c.Nodes ? 1 : 0) << path;
    if (c.Told)
    {
      const std::string told = this->Messages.Last(vtkLumoraApplication::Error);
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // test: the text after the prefix is left open.
      EXPECT_EQ(told.rfind("Cannot load " + path + c.Told, 0), 0u) << told;
    }
    else
    {
      EXPECT_EQ(this->App->GetNumberOfMessages(), 0) << path;
    }
    if (c.Result == vtkLumoraVolumeLoader::ReadFailed)
    {
      // After a failed read the volume node is still handed out and still in the scene, but
      // without an image. A caller that wants a clean scene has to remove the nodes itself.
      ASSERT_NE(loader->GetVolumeNode(), nullptr);
      EXPECT_TRUE(scene->IsNodePresent(loader->GetVolumeNode()));
      EXPECT_EQ(loader->GetVolumeNode()->GetImageData(), nullptr);
      EXPECT_NE(std::string(loader->GetErrorText()).find("ReadData: cannot read"),
        std::string::npos)
        << loader->GetErrorText();
    }
    else
    {
      EXPECT_EQ(loader->GetVolumeNode(), nullptr) << path;
    }
  }
}

TEST_F(LumoraVolumeLoaderTest, TheLoaderTellsTheSystemsReasonForAFileItCannotOpen)
{
  const std::string small = AcuvaneWriteFile(this->Folder.Path + "/small.nrrd", SmallNrrd);
  const std::string locked = AcuvaneWriteFile(this->Folder.Path + "/locked.nrrd", SmallNrrd);
  // The contents are valid, so with all permissions taken away the refusal can only come from
  // opening the file.
  chmod(locked.c_str(), 0);
  struct Case
  {
    std::string Path;
    const char* Why;
  };
  // The third path uses a regular file as if it were a folder, which the system reports
  // differently from a missing one.
  std::vector<Case> cases = {
    { this->Folder.Path + "/missing.nrrd", "No such file or directory" },
    { this->Folder.Path + "/no folder/small.nrrd", "No such file or directory" },
    { small + "/small.nrrd", "Not a directory" },
  };
  // Permissions do not stop root from reading.
  if (geteuid() != 0)
  {
    cases.push_back({ locked, "Permission denied" });
  }
  for (const Case& c : cases)
  {
    vtkNew<vtkSCNXScene> scene;
    vtkNew<vtkLumoraVolumeLoader> loader;
    this->App->ClearMessages();
    // All these causes share one result value; only the operator's message tells them apart.
    EXPECT_EQ(loader->Load(scene, c.Path.c_str(), "v"), vtkLumoraVolumeLoader::NotAVolumeFile)
      << c.Path;
    EXPECT_EQ(scene->GetNumberOfNodes(), 0) << c.Path;
    EXPECT_EQ(this->Messages.Last(vtkLumoraApplication::Error),
      "Cannot load " + c.Path + ": " + c.Why);
  }
}

TEST_F(LumoraVolumeLoaderTest, TheApplicationLogicShowsAndReportsTheVolume)
{
  vtkNew<vtkSCNXScene> scene;
  vtkNew<vtkLumoraApplicationLogic> logic;
  logic->SetSCNXScene(scene);
  // Counted after the scene is set, since the logic may add nodes of its own at that point; the
  // load is then measured against this number.
  const int viewNodes = scene->GetNumberOfNodes();
  ReadLog log(logic);
  const std::string path = AcuvaneWriteFile(this->Folder.Path + "/small.nrrd", SmallNrrd);

  vtkSCNXScalarVolumeNode* volume = logic->LoadVolume(path.c_str());
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(scene->GetNumberOfNodes(), viewNodes + 3);
  // LoadVolume is given no name, so the name comes from the last part of the path.
  EXPECT_STREQ(volume->GetName(), "small.nrrd");
  EXPECT_EQ(this->Messages.Last(vtkLumoraApplication::Information), "Loaded small.nrrd");
  EXPECT_TRUE(log.Complete()) << log.Events.size() << " events";
  EXPECT_EQ(log.Name, "small.nrrd");

  // The host's levels follow the data (0 to 1100) and stay automatic.
  vtkSCNXScalarVolumeDisplayNode* display = volume->GetScalarVolumeDisplayNode();
  EXPECT_EQ(display->GetAutoWindowLevel(), 1);
  // 256 is the display node's default, which the loader alone leaves in place. A different value,
  // no wider than the data's range of 1100, shows that levels were computed.
  EXPECT_NE(display->GetWindow(), 256.0);
  EXPECT_LE(display->GetWindow(), 1100.0);

  EXPECT_STREQ(logic->GetSelectionNode()->GetActiveVolumeID(), volume->GetID());
  for (int n = 0; n < logic->GetNumberOfSliceLogics(); ++n)
  {
    EXPECT_EQ(logic->GetNthSliceLogic(n)->GetBackgroundVolumeNode(), volume) << n;
  }
}

TEST_F(LumoraVolumeLoaderTest, TheVolumeIsNamedAfterTheWholeLastPartOfItsPath)
{
  // Only '/' separates; a backslash belongs to the name.
  struct Case
  {
    std::string Load;
    const char* Name;
  };
  // Each doubled backslash is a single one in the file name, so the last row is one file called
  // C:\ct\x.nrrd inside the folder. The same name must turn up in the node, the start event and
  // the message.
  const Case cases[] = {
    { AcuvaneWriteFile(this->Folder.Path + "/a\\b.nrrd", SmallNrrd), "a\\b.nrrd" },
    { AcuvaneWriteFile(this->Folder.Path + "/\\b.nrrd", SmallNrrd), "\\b.nrrd" },
    { AcuvaneWriteFile(this->Folder.Path + "/C:\\ct\\x.nrrd", SmallNrrd), "C:\\ct\\x.nrrd" },
  };
  for (const Case& c : cases)
  {
    vtkNew<vtkSCNXScene> scene;
    vtkNew<vtkLumoraApplicationLogic> logic;
    logic->SetSCNXScene(scene);
    ReadLog log(logic);
    vtkSCNXScalarVolumeNode* volume = logic->LoadVolume(c.Load.c_str());
    ASSERT_NE(volume, nullptr) << c.Load;
    EXPECT_STREQ(volume->GetName(), c.Name);
    EXPECT_EQ(log.Name, c.Name);
    EXPECT_EQ(this->Messages.Last(vtkLumoraApplication::Information),
      std::string("Loaded ") + c.Name);
  }
}

TEST_F(LumoraVolumeLoaderTest, TheApplicationLogicKeepsNothingOfAFailedLoad)
{
  const std::string broken = AcuvaneWriteFile(this->Folder.Path + "/broken.nrrd", BrokenNrrd);
  const std::string text = AcuvaneWriteFile(this->Folder.Path + "/notes.txt", "not an image\n");
  struct Case
  {
    const char* File;
    bool WithScene;
    std::string Told; // the start of the error message
  };
  // The third row has a file that would fail to read, yet the missing scene is what gets reported,
  // so that check comes first. The last two rows get past the name and scene checks and fail on
  // the file itself. The File pointers point into the strings above, which must outlive this
  // table.
  const Case cases[] = {
    { nullptr, true, "Load volume: no file name" },
    { "", true, "Load volume: no file name" },
    { broken.c_str(), false, "Load volume: no scene" },
    { text.c_str(), true,
      "Cannot load " + text + ": not a volume file or DICOM folder this host reads" },
    { broken.c_str(), true, "Cannot load " + broken + ": ReadData: cannot read" },
  };
  for (const Case& c : cases)
  {
    vtkNew<vtkSCNXScene> scene;
    vtkNew<vtkLumoraApplicationLogic> logic;
    if (c.WithScene)
    {
      logic->SetSCNXScene(scene);
    }
    const int nodes = scene->GetNumberOfNodes();
    this->App->ClearMessages();

    EXPECT_EQ(logic->LoadVolume(c.File), nullptr) << c.Told;
    // The unreadable file makes the loader add three nodes, so an unchanged count means the logic
    // took them out again.
    EXPECT_EQ(scene->GetNumberOfNodes(), nodes) << c.Told;
    // Exactly one message: a failure must not be reported by both the loader and the logic.
    EXPECT_EQ(this->App->GetNumberOfMessages(), 1) << c.Told;
    const std::string told = this->Messages.Last(vtkLumoraApplication::Error);
    EXPECT_EQ(told.rfind(c.Told, 0), 0u) << told;
    EXPECT_EQ(logic->GetSelectionNode()->GetActiveVolumeID(), nullptr) << c.Told;
  }
}

TEST_F(LumoraVolumeLoaderTest, TheApplicationLogicCancelsALoadAndKeepsTheSceneAsItWas)
{
  vtkNew<vtkSCNXScene> scene;
  vtkNew<vtkLumoraApplicationLogic> logic;
  logic->SetSCNXScene(scene);
  const std::string first = AcuvaneWriteFile(this->Folder.Path + "/first.nrrd", SmallNrrd);
  const std::string second = AcuvaneWriteFile(this->Folder.Path + "/second.nrrd", SmallNrrd);
  // A volume is shown first, so that the cancelled load has a selection and a slice background it
  // could wrongly replace.
  vtkSCNXScalarVolumeNode* shown = logic->LoadVolume(first.c_str());
  ASSERT_NE(shown, nullptr);
  const int nodes = scene->GetNumberOfNodes();
  this->App->ClearMessages();

  // At its first progress, the load is asked for another volume (refused), then cancelled.
  struct During
  {
    vtkLumoraApplicationLogic* Logic;
    std::string Other;
    // Null is also the expected answer, so this field alone does not prove the refusal; the logged
    // message does. Loading starts at 0 and is expected to be 1, which proves that the callback
    // ran.
    vtkSCNXScalarVolumeNode* Nested = nullptr;
    int Loading = 0;
  } during{ logic, first };
  vtkNew<vtkCallbackCommand> observer;
  observer->SetClientData(&during);
  // Runs inside the outer LoadVolume, so the nested call meets a load in progress. Every further
  // progress event would log one more refusal, so the count of two messages below also shows that
  // none follows the cancel.
  observer->SetCallback([](vtkObject*, unsigned long, void* clientData, void*) {
    auto* d = static_cast<During*>(clientData);
    d->Loading = d->Logic->GetLoading();
    d->Nested = d->Logic->LoadVolume(d->Other.c_str());
    d->Logic->CancelLoad();
  });
  logic->AddObserver(vtkCommand::ProgressEvent, observer);

  EXPECT_EQ(logic->LoadVolume(second.c_str()), nullptr);
  EXPECT_EQ(during.Loading, 1);
  EXPECT_EQ(during.Nested, nullptr);
  EXPECT_EQ(logic->GetLoading(), 0);
  EXPECT_EQ(scene->GetNumberOfNodes(), nodes);
  EXPECT_STREQ(logic->GetSelectionNode()->GetActiveVolumeID(), shown->GetID());
  EXPECT_EQ(logic->GetSliceLogic("Red")->GetBackgroundVolumeNode(), shown);
  ASSERT_EQ(this->App->GetNumberOfMessages(), 2);
  EXPECT_EQ(this->App->GetNthMessage(0).Text,
    "Cannot load " + first + ": another volume is loading");
  EXPECT_EQ(this->Messages.Last(vtkLumoraApplication::Information),
    "Loading of " + second + " cancelled");

  // Cancelling when nothing loads changes nothing; the next load reads.
  logic->RemoveObserver(observer);
  // The observer has to be gone by now, or it would cancel the next load as well. A cancel made
  // while idle must not be remembered, or the load below would return null.
  logic->CancelLoad();
  EXPECT_NE(logic->LoadVolume(second.c_str()), nullptr);
}

TEST_F(LumoraVolumeLoaderTest, TheOperatorIsToldWhatWasDoneToPlaceASeriesWhereItsTagsSay)
{
  const std::string folder = AcuvaneSharedData("real-ct-tilted-head");
  if (folder.empty())
  {
    GTEST_SKIP() << "the tilted head CT is not in ../shared/data: nothing was checked";
  }
  vtkNew<vtkSCNXScene> scene;
  vtkNew<vtkLumoraApplicationLogic> logic;
  logic->SetSCNXScene(scene);
  vtkSCNXScalarVolumeNode* volume = logic->LoadVolume(folder.c_str());
  ASSERT_NE(volume, nullptr);
  // The note names both changes: the tilt, and the two slice spacings found, brought to the
  // smaller one. It reaches the operator as a warning, not as plain information, and stays with
  // the volume as its description.
  const std::string note =
    "Gantry tilt 18.5 degrees corrected; uneven spacing 4.22 / 7.38 mm resampled to 4.22 mm";
  EXPECT_EQ(this->Messages.Last(vtkLumoraApplication::Warning),
    "Loaded real-ct-tilted-head: " + note);
  EXPECT_STREQ(volume->GetDescription(), note.c_str());

  // A series that is a box as it comes is loaded without a word more.
  const std::string path = AcuvaneWriteFile(this->Folder.Path + "/small.nrrd", SmallNrrd);
  ASSERT_NE(logic->LoadVolume(path.c_str()), nullptr);
  EXPECT_EQ(this->Messages.Last(vtkLumoraApplication::Information), "Loaded small.nrrd");
}
