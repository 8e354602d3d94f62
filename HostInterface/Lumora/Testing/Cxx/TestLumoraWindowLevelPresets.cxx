/*
 * Checks which window/level presets a volume is offered and what applying one does to its display
 * node. A table pairs a small metadata dictionary with the presets expected for it; each row gets
 * its own scene, has its list of names compared in order, applies every offered preset, and then
 * tries the fixed CT presets that were not offered. A second test loads a real CT folder through
 * the application logic and expects the file's own pair on the display and at the end of the list.
 * That test is skipped when the shared data folder is not found.
 */
#include <itkMetaDataObject.h>

#include "AcuvaneOperatorMessages.h"
#include "AcuvaneTestSupport.h"

#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraWindowLevelPresets.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkShortArray.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Tags = std::vector<std::pair<const char*, const char*>>;

// A volume of 0 to 99 over a background of -1000 (histogram about W 98 / L 50) in `scene`,
// with a display node and the dictionary `tags`.
vtkSCNXScalarVolumeNode* AddVolume(vtkSCNXScene* scene, const Tags& tags)
{
  vtkNew<vtkImageData> image;
  image->SetDimensions(200, 1, 1);
  vtkNew<vtkShortArray> scalars;
  scalars->SetNumberOfValues(200);
  for (int i = 0; i < 200; ++i)
  {
    scalars->SetValue(i, i < 100 ? i : -1000);
  }
  image->GetPointData()->SetScalars(scalars);
  vtkNew<vtkSCNXScalarVolumeDisplayNode> display;
  // The display node joins the scene before its ID is read, because the volume refers to it by
  // that ID and not by pointer.
  scene->AddNode(display);
  vtkNew<vtkSCNXScalarVolumeNode> volume;
  volume->SetAndObserveImageData(image);
  volume->SetAndObserveDisplayNodeID(display->GetID());
  itk::MetaDataDictionary dictionary;
  for (const auto& tag : tags)
  {
    itk::EncapsulateMetaData<std::string>(dictionary, tag.first, tag.second);
  }
  volume->SetMetaDataDictionary(dictionary);
  scene->AddNode(volume);
  // The local vtkNew gives up its reference on return, so the pointer is good only while the scene
  // holds the node: callers must keep the scene alive.
  return volume;
}

struct Preset
{
  const char* Name;
  double Window; // 0: "Auto", the histogram's
  double Level;
};
const std::vector<Preset> CT = { { "Abdomen", 400, 40 }, { "Lung", 1500, -600 },
  { "Bone", 2000, 400 }, { "Brain", 80, 40 }, { "Auto", 0, 0 } };

// Takes the first list by value, so CT itself stays unchanged. The additions go last, and that
// order is part of what the tests expect.
std::vector<Preset> Plus(std::vector<Preset> presets, const std::vector<Preset>& more)
{
  presets.insert(presets.end(), more.begin(), more.end());
  return presets;
}
}

TEST(LumoraWindowLevelPresets, TheModalityAndTheFileChooseThePresets)
{
  struct Case
  {
    const char* What;
    Tags Dictionary;
    std::vector<Preset> Offered;
  };
  // 0028|1050 holds centres and 0028|1051 widths, paired by position: "300\600" with "800\1400"
  // gives W 800 / L 300 and W 1400 / L 600. The trailing blanks in "CT " and "100 " are padding
  // that must not change the result. In the last row the second pair, W 80 / L 40, equals the CT's
  // Brain and so is not listed again.
  const Case cases[] = {
    { "no modality (NRRD)", {}, CT },
    { "a CT with its pair, padded",
      { { "0008|0060", "CT " }, { "0028|1050", "35" }, { "0028|1051", "100 " } },
      Plus(CT, { { "W 100 / L 35", 100, 35 } }) },
    { "an MR with two pairs and their explanations",
      { { "0008|0060", "MR" }, { "0028|1050", "300\\600" }, { "0028|1051", "800\\1400" },
        { "0028|1055", "T1 BRAIN\\WIDE " } },
      { { "Auto", 0, 0 }, { "T1 BRAIN", 800, 300 }, { "WIDE", 1400, 600 } } },
    { "an MR without pairs", { { "0008|0060", "MR" } }, { { "Auto", 0, 0 } } },
    { "an MR whose pairs are malformed",
      { { "0008|0060", "MR" }, { "0028|1050", "NaN" }, { "0028|1051", "-1" } },
      { { "Auto", 0, 0 } } },
    // The file's "BRAIN" is not the CT's "Brain"; the file's second pair is.
    { "a file's name already taken",
      { { "0008|0060", "CT" }, { "0028|1050", "35\\40" }, { "0028|1051", "100\\80" },
        { "0028|1055", "BRAIN\\BRAIN" } },
      Plus(CT, { { "BRAIN (W 100 / L 35)", 100, 35 } }) },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.What);
    vtkNew<vtkSCNXScene> scene;
    vtkSCNXScalarVolumeNode* volume = AddVolume(scene, c.Dictionary);
    vtkSCNXScalarVolumeDisplayNode* display = volume->GetScalarVolumeDisplayNode();
    std::vector<std::string> names;
    for (const Preset& preset : c.Offered)
    {
      names.push_back(preset.Name);
    }
    EXPECT_EQ(vtkLumoraWindowLevelPresets::GetPresetNames(volume), names);

    for (const Preset& preset : c.Offered)
    {
      SCOPED_TRACE(preset.Name);
      // No preset has the values 1 / 1, and auto is switched on, so the checks below pass only if
      // Apply wrote the window and level and turned auto off itself.
      display->SetWindowLevel(1, 1);
      display->SetAutoWindowLevel(1);
      EXPECT_EQ(vtkLumoraWindowLevelPresets::Apply(preset.Name, volume), 1);
      if (preset.Window > 0)
      {
        EXPECT_EQ(display->GetWindow(), preset.Window);
        EXPECT_EQ(display->GetLevel(), preset.Level);
      }
      else
      {
        // Worked out from the histogram, so a range is accepted: 95 to 101 for the window and 48
        // to 52 for the level. The background of -1000 must not pull them down.
        EXPECT_NEAR(display->GetWindow(), 98.0, 3.0);
        EXPECT_NEAR(display->GetLevel(), 50.0, 2.0);
      }
      EXPECT_EQ(display->GetAutoWindowLevel(), 0);
    }
    // What is not offered applies nothing: no CT presets on an MR.
    for (const Preset& preset : CT)
    {
      if (std::find(names.begin(), names.end(), preset.Name) == names.end())
      {
        // Starts from 1 again, so that a refused preset which still touched the window would show.
        display->SetWindowLevel(1, 1);
        EXPECT_EQ(vtkLumoraWindowLevelPresets::Apply(preset.Name, volume), 0) << preset.Name;
        EXPECT_EQ(display->GetWindow(), 1.0) << preset.Name;
      }
    }
  }
  // Without a volume the fixed CT list is expected, "Auto" last.
  EXPECT_EQ(vtkLumoraWindowLevelPresets::GetPresetNames(nullptr),
    (std::vector<std::string>{ "Abdomen", "Lung", "Bone", "Brain", "Auto" }));
}

TEST(LumoraWindowLevelPresets, TheHostOpensTheRealHeadCTAtItsFilesWindowAndLevel)
{
  const std::string folder = AcuvaneSharedData("real-ct-tilted-head");
  if (folder.empty())
  {
    GTEST_SKIP() << "the shared data folder real-ct-tilted-head is missing";
  }
  // Made before the load, so that a failed load can quote its last error in the assertion below.
  AcuvaneOperatorMessages messages;
  vtkNew<vtkSCNXScene> scene;
  vtkNew<vtkLumoraApplicationLogic> logic;
  logic->SetSCNXScene(scene);
  vtkSCNXScalarVolumeNode* volume = logic->LoadVolume(folder.c_str());
  ASSERT_NE(volume, nullptr) << messages.Last(vtkLumoraApplication::Error);
  // The first block's files say centre 35, width 100 (the second's 35 / 85).
  vtkSCNXScalarVolumeDisplayNode* display = volume->GetScalarVolumeDisplayNode();
  // No preset is applied in this test: loading alone must have set these values.
  EXPECT_EQ(display->GetWindow(), 100.0);
  EXPECT_EQ(display->GetLevel(), 35.0);
  EXPECT_EQ(vtkLumoraWindowLevelPresets::GetPresetNames(volume),
    (std::vector<std::string>{ "Abdomen", "Lung", "Bone", "Brain", "Auto", "W 100 / L 35" }));
}
