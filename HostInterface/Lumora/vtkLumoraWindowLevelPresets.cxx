/*
 * Builds the list of window and level presets that suits a volume and applies one of them by name.
 * Presets makes the list anew from the volume on each call, and both the names offered and the
 * lookup in Apply come from it, so a name is accepted exactly when it is offered. Positive windows
 * are set as they stand, while "Auto" has the volume compute its levels.
 */
#include "vtkLumoraWindowLevelPresets.h"

#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"

#include <vtkObjectFactory.h>
#include <vtksys/SystemTools.hxx>

vtkObjectFactoryNewMacro(vtkLumoraWindowLevelPresets);

namespace
{
struct Preset
{
  std::string Name;
  double Window; // 0: "Auto", the histogram's
  double Level;
};
// Each entry is name, window, level; the window is centred on the level, so "Lung" shows -600 ±
// 750, that is -1350 to 150.
const Preset CTPresets[] = { { "Abdomen", 400.0, 40.0 }, { "Lung", 1500.0, -600.0 },
  { "Bone", 2000.0, 400.0 }, { "Brain", 80.0, 40.0 } };
const Preset AutoPreset = { "Auto", 0.0, 0.0 };

bool SameName(const std::string& a, const char* b)
{
  // A null name matches nothing, so Apply refuses it like an unknown one.
  return b && vtksys::SystemTools::Strucmp(a.c_str(), b) == 0;
}

const Preset* Find(const std::vector<Preset>& presets, const char* name)
{
  for (const Preset& preset : presets)
  {
    if (SameName(preset.Name, name))
    {
      return &preset;
    }
  }
  return nullptr;
}

std::vector<Preset> Presets(vtkSCNXScalarVolumeNode* volume)
{
  const std::string modality = volume ? volume->GetDICOMValue("0008|0060") : "";
  std::vector<Preset> presets;
  // Hounsfield values mean nothing on other modalities; a file without one is taken for a CT.
  if (modality.empty() || SameName(modality, "CT"))
  {
    presets.assign(std::begin(CTPresets), std::end(CTPresets));
  }
  presets.push_back(AutoPreset);
  if (!volume)
  {
    return presets;
  }
  for (const auto& pair : volume->GetFileWindowLevels())
  {
    Preset preset = { pair.Name, pair.Window, pair.Level };
    const Preset* taken = Find(presets, preset.Name.c_str());
    // For a CT, a file's "Brain" 100/35 clashes with 80/40 and is renamed; the second Find then
    // drops a repeat of the same pair. "Brain" 80/40 is dropped at once. `taken` points into the
    // vector, so it must not be used after push_back.
    if (taken && (taken->Window != preset.Window || taken->Level != preset.Level))
    {
      preset.Name +=
        " (" + vtkSCNXScalarVolumeNode::WindowLevelText(preset.Window, preset.Level) + ")";
      taken = Find(presets, preset.Name.c_str());
    }
    if (!taken)
    {
      presets.push_back(preset);
    }
  }
  return presets;
}
}

std::vector<std::string> vtkLumoraWindowLevelPresets::GetPresetNames(
  vtkSCNXScalarVolumeNode* volume)
{
  std::vector<std::string> names;
  for (const Preset& preset : Presets(volume))
  {
    names.push_back(preset.Name);
  }
  return names;
}

int vtkLumoraWindowLevelPresets::Apply(const char* name, vtkSCNXScalarVolumeNode* volume)
{
  vtkSCNXScalarVolumeDisplayNode* display =
    volume ? volume->GetScalarVolumeDisplayNode() : nullptr;
  if (!display)
  {
    return 0;
  }
  // Kept in a local because `preset` points into it.
  const std::vector<Preset> presets = Presets(volume);
  const Preset* preset = Find(presets, name);
  if (preset && preset->Window > 0.0)
  {
    display->SetAutoWindowLevel(0);
    display->SetWindowLevel(preset->Window, preset->Level);
    return 1;
  }
  // Only "Auto" needs the image; the fixed presets above work on a volume not yet read.
  if (!preset || !volume->GetImageData())
  {
    return 0;
  }
  // Views hear of the new levels once, when the computation is done.
  const int wasModifying = display->StartModify();
  display->SetAutoWindowLevel(1);
  volume->CalculateAutoLevels(display, nullptr);
  display->SetAutoWindowLevel(0);
  display->EndModify(wasModifying);
  return 1;
}

void vtkLumoraWindowLevelPresets::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
