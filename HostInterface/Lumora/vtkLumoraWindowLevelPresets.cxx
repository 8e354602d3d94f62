/*
 * Window and level come either from a fixed table or, for the one name after it, from a
 * computation on the volume. Apply looks the name up in the table first and turns to the
 * computation only when the lookup fails. Names pass through SameName, so null matches nothing.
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
  const char* Name;
  double Window;
  double Level;
};
// Name, window, level: 400 about 40 spans -160 to 240. The order here is the order of the preset
// indices.
const Preset Presets[] = { { "Abdomen", 400.0, 40.0 }, { "Lung", 1500.0, -600.0 },
  { "Bone", 2000.0, 400.0 }, { "Brain", 80.0, 40.0 } };
const int NumberOfFixedPresets = static_cast<int>(sizeof(Presets) / sizeof(Presets[0]));
const char* const AutoName = "Auto";

bool SameName(const char* a, const char* b)
{
  return a && b && vtksys::SystemTools::Strucmp(a, b) == 0;
}
}

int vtkLumoraWindowLevelPresets::GetNumberOfPresets()
{
  return NumberOfFixedPresets + 1;
}

const char* vtkLumoraWindowLevelPresets::GetPresetName(int n)
{
  if (n >= 0 && n < NumberOfFixedPresets)
  {
    return Presets[n].Name;
  }
  // With four table rows, n = 4 is the computed preset; -1 and 5 give null.
  return n == NumberOfFixedPresets ? AutoName : nullptr;
}

int vtkLumoraWindowLevelPresets::GetPresetWindowLevel(
  const char* name, double& window, double& level)
{
  for (const Preset& preset : Presets)
  {
    if (SameName(name, preset.Name))
    {
      window = preset.Window;
      level = preset.Level;
      return 1;
    }
  }
  // The caller's window and level are left untouched here.
  return 0;
}

int vtkLumoraWindowLevelPresets::Apply(const char* name, vtkSCNXScalarVolumeNode* volume)
{
  vtkSCNXScalarVolumeDisplayNode* display =
    volume ? volume->GetScalarVolumeDisplayNode() : nullptr;
  if (!display)
  {
    return 0;
  }
  double window = 0.0;
  double level = 0.0;
  if (GetPresetWindowLevel(name, window, level))
  {
    display->SetAutoWindowLevel(0);
    display->SetWindowLevel(window, level);
    return 1;
  }
  // Both refusals come before the display node is changed.
  if (!SameName(name, AutoName) || !volume->GetImageData())
  {
    return 0;
  }
  // Views hear of the new levels once, when the computation is done.
  const int wasModifying = display->StartModify();
  display->SetAutoWindowLevel(1);
  volume->CalculateAutoLevels(display, nullptr);
  // Switched off before EndModify, so that observers find the flag off together with the new
  // levels.
  display->SetAutoWindowLevel(0);
  display->EndModify(wasModifying);
  return 1;
}

void vtkLumoraWindowLevelPresets::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
