// The host of LumoraHostFixture.h with the phantom written to its folder and the module
// started from the module folder: its panel and parameter node ready, the module shown.
#ifndef AcuvaneModuleHostFixture_h
#define AcuvaneModuleHostFixture_h

#include "LumoraHostFixture.h"
#include "vtkAcuvaneModuleGUI.h"
#include "vtkKWWizardWidget.h"
#include "vtkKWWizardWorkflow.h"
#include "vtkLumoraModuleLoader.h"
#include "vtkLumoraNodeSelectorWidget.h"
#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkLumoraSliceGUI.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXSliceNode.h"

#include <vtkMatrix4x4.h>
#include <vtkNew.h>

#include <algorithm>
#include <cmath>

class AcuvaneModuleHostTest : public LumoraHostTest
{
protected:
  void SetUp() override
  {
    LumoraHostTest::SetUp();
    this->Phantom = this->WritePhantom();
    ASSERT_FALSE(this->Phantom.empty());
    ASSERT_TRUE(this->Host->LoadModules(std::getenv("ACUVANE_MODULE_PATH")));
    this->Panel = vtkAcuvaneModuleGUI::SafeDownCast(
      this->Host->GetModuleLoader()->GetModuleGUI("AcuvaneModule"));
    ASSERT_NE(this->Panel, nullptr);
    this->Node = this->Panel->GetSCNXNode();
    ASSERT_NE(this->Node, nullptr) << "showing the module enters it";
  }

  /// The phantom's planning volume, loaded and chosen as the panel's planning volume; null when
  /// it does not load.
  vtkSCNXScalarVolumeNode* ChoosePlanningPhantom()
  {
    vtkSCNXScalarVolumeNode* planning =
      this->Host->LoadVolume((this->Phantom + "/planning.nrrd").c_str());
    if (planning)
    {
      vtkLumoraNodeSelectorWidget::FindSelectorByLabel("Planning Volume")->PickNode(planning);
    }
    return planning;
  }

  /// The whole pixel of the Red view nearest to where a RAS point is shown, and the RAS point
  /// that pixel is.
  void PixelOf(const double ras[3], int pixel[2], double clicked[3])
  {
    double xy[2];
    this->RedPixelOf(ras, xy);
    pixel[0] = static_cast<int>(std::lround(xy[0]));
    pixel[1] = static_cast<int>(std::lround(xy[1]));
    const double at[4] = { double(pixel[0]), double(pixel[1]), 0.0, 1.0 };
    double out[4];
    this->Red()->GetSliceNode()->GetXYToRAS()->MultiplyPoint(at, out);
    std::copy(out, out + 3, clicked);
  }

  /// Presses the workphase button with this caption; the step the wizard then stands on, as a T
  /// (null when it is none).
  template <class T>
  T* PressWorkphase(const std::string& caption)
  {
    this->Lumora({ "widget", this->Found(caption), "press" });
    return T::SafeDownCast(this->Panel->GetWizardWidget()->GetWizardWorkflow()->GetCurrentStep());
  }

  std::string Phantom;
  vtkAcuvaneModuleGUI* Panel = nullptr;
  vtkSCNXAcuvaneModuleNode* Node = nullptr;
};

#endif
