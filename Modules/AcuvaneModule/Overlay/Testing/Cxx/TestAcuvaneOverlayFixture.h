// A panel with its overlay display as the host would make it, for the overlay tests: a scene, the
// host's application logic with its "Red" slice logic, the module logic, the parameter node, and
// scripted display services answered by the overlay's monitor detection. LoadPhantom writes the
// phantom into a temporary folder and makes its planning volume the node's planning volume.
#ifndef TestAcuvaneOverlayFixture_h
#define TestAcuvaneOverlayFixture_h

#include <itkMetaDataObject.h> // before any X11 header

#include "AcuvanePicture.h"
#include "AcuvaneTestSupport.h"
#include "AcuvaneWindowGrab.h"
#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneModuleLogic.h"
#include "vtkAcuvanePhantomGenerator.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXSliceNode.h"
#include "vtkSCNXVolumeArchetypeStorageNode.h"
#include "vtkScriptedDisplayServices.h"

#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkSmartPointer.h>
#include <vtksys/SystemTools.hxx>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace AcuvaneOverlayTest
{
// Display services of one primary monitor and, when `secondary`, a measured secondary one.
inline vtkSmartPointer<vtkScriptedDisplayServices> MakeServices(
  bool secondary, int width = 1024, int height = 768, int widthMM = 300, int heightMM = 225)
{
  auto services = vtkSmartPointer<vtkScriptedDisplayServices>::New();
  // 2560 x 1440, wide enough for the one-screen overlay's whole 1024 x 768 beside the main
  // window, ending where the 1920 x 1080 test screen ends: the window lies on that screen.
  vtkDisplayServices::Monitor primary;
  primary.Left = -640;
  primary.Top = -360;
  primary.Right = 1920;
  primary.Bottom = 1080;
  primary.Primary = true;
  services->AddMonitor(primary);
  services->AddDevice({ "PRIMARY", true, true }, { 690, 390, 2560, 1440 });
  if (secondary)
  {
    vtkDisplayServices::Monitor second;
    second.Left = 1920;
    second.Right = 1920 + width;
    second.Bottom = height;
    services->AddMonitor(second);
    services->AddDevice({ "OVERLAY", true, false }, { widthMM, heightMM, width, height });
  }
  return services;
}

// A display node that keeps a negative window, which VTK's window/level (the Red view's) reads
// as inverted greys; the host's own node stores no window below 1e-6. For holding the overlay's
// inversion to the Red view's.
class InvertibleDisplayNode : public vtkSCNXScalarVolumeDisplayNode
{
public:
  static InvertibleDisplayNode* New()
  {
    auto* node = new InvertibleDisplayNode;
    node->InitializeObjectBase();
    return node;
  }
  vtkTypeMacro(InvertibleDisplayNode, vtkSCNXScalarVolumeDisplayNode);
  void SetWindow(double window) override
  {
    if (window != this->Window)
    {
      this->Window = window;
      this->Modified();
    }
  }
};

class OverlayPanel
{
public:
  // Without services the overlay runs in its one-screen mode (1024 x 768 at the origin).
  explicit OverlayPanel(vtkDisplayServices* services = nullptr)
  {
    this->AppLogic->SetSCNXScene(this->Scene);
    this->Logic->SetApplicationLogic(this->AppLogic);
    auto oneScreen = MakeServices(false);
    vtkDisplayServices::SetInstanceOverride(services ? services : oneScreen.GetPointer());
    this->GUI = vtkSmartPointer<vtkAcuvaneModuleGUI>::New();
    vtkDisplayServices::SetInstanceOverride(nullptr);
    this->GUI->SetLogic(this->Logic);
    this->Scene->AddNode(this->Node);
    this->GUI->SetSCNXNode(this->Node);
    this->Monitor()->SetAVNode(this->Node);
    this->SetAxialSlice(0.0);
  }

  vtkAcuvaneSecondaryMonitor* Monitor() { return this->GUI->GetSecondaryMonitor(); }
  vtkSCNXSliceNode* RedSliceNode() { return this->AppLogic->GetSliceLogic("Red")->GetSliceNode(); }

  // Axial plane through S = s: slice x = -R (patient right on the left), y = A.
  void SetAxialSlice(double s)
  {
    vtkNew<vtkMatrix4x4> sliceToRAS;
    sliceToRAS->SetElement(0, 0, -1.0);
    sliceToRAS->SetElement(2, 3, s);
    this->RedSliceNode()->SetSliceToRAS(sliceToRAS);
  }

  // The phantom's planning volume (HFS), shown with window 400 and level 40: soft tissue is
  // mid grey, air black, bone white.
  bool LoadPhantom()
  {
    vtkNew<vtkAcuvanePhantomGenerator> generator;
    generator->SetOutputDirectory(this->Data.Path.c_str());
    if (this->Data.Path.empty() || generator->Write() != 1)
    {
      return false;
    }
    vtkNew<vtkSCNXScalarVolumeDisplayNode> display;
    display->SetAutoWindowLevel(0);
    display->SetWindowLevel(400.0, 40.0);
    this->Scene->AddNode(display);
    this->Volume = vtkSmartPointer<vtkSCNXScalarVolumeNode>::New();
    this->Scene->AddNode(this->Volume);
    this->Volume->SetAndObserveDisplayNodeID(display->GetID());
    vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
    storage->SetFileName((this->Data.Path + "/planning.nrrd").c_str());
    if (storage->ReadData(this->Volume) != 1)
    {
      return false;
    }
    this->SetPatientPosition("HFS");
    this->Node->SetPlanningVolumeNode(this->Volume);
    return true;
  }

  // The planning volume shown through an InvertibleDisplayNode of the same window and level.
  void UseInvertibleDisplay()
  {
    vtkSCNXScalarVolumeDisplayNode* old = this->Volume->GetScalarVolumeDisplayNode();
    vtkNew<InvertibleDisplayNode> display;
    display->SetAutoWindowLevel(0);
    display->SetWindowLevel(old->GetWindow(), old->GetLevel());
    this->Scene->AddNode(display);
    this->Volume->SetAndObserveDisplayNodeID(display->GetID());
  }

  void SetPatientPosition(const char* position)
  {
    itk::MetaDataDictionary dictionary = this->Volume->GetMetaDataDictionary();
    itk::EncapsulateMetaData<std::string>(dictionary, "0018|5100", position);
    this->Volume->SetMetaDataDictionary(dictionary);
  }

  // Plan, node step and slice offset, then one refresh of the overlay.
  void ShowPlan(const double entry[3], const double target[3], int step, double sliceOffset)
  {
    this->Node->SetPlanEntryPoint(const_cast<double*>(entry));
    this->Node->SetPlanTargetPoint(const_cast<double*>(target));
    this->Node->SwitchStep(step);
    this->Monitor()->UpdateImageDataOnSliceOffset(sliceOffset);
  }

  // The overlay window's picture, read back after a render.
  AcuvanePicture Grab()
  {
    return AcuvanePicture(AcuvaneGrabRenderWindow(this->Monitor()->GetRenderWindow()));
  }

  AcuvaneTempDir Data{ "acuvane-overlay" };
  vtkNew<vtkSCNXScene> Scene;
  vtkNew<vtkLumoraApplicationLogic> AppLogic;
  vtkNew<vtkAcuvaneModuleLogic> Logic;
  vtkNew<vtkSCNXAcuvaneModuleNode> Node;
  vtkSmartPointer<vtkAcuvaneModuleGUI> GUI;
  vtkSmartPointer<vtkSCNXScalarVolumeNode> Volume;
};
}

#endif
