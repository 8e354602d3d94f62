// The host with the module started on a phantom written into the test's folder: the panel and
// the parameter node its first Enter made.
#ifndef AcuvaneHostFixture_h
#define AcuvaneHostFixture_h

#include "LumoraHostFixture.h"
#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvanePhantomGenerator.h"
#include "vtkLumoraModuleLoader.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkNew.h>

#include <cstdlib>
#include <string>

class AcuvaneHostTest : public LumoraHostTest
{
protected:
  void SetUp() override
  {
    LumoraHostTest::SetUp();
    vtkNew<vtkAcuvanePhantomGenerator> phantom;
    this->Phantom = this->TempDir.Path + "/phantom";
    phantom->SetOutputDirectory(this->Phantom.c_str());
    ASSERT_TRUE(phantom->Write());
    ASSERT_TRUE(this->Host->LoadModules(std::getenv("ACUVANE_MODULE_PATH")));
    this->Panel = vtkAcuvaneModuleGUI::SafeDownCast(
      this->Host->GetModuleLoader()->GetModuleGUI("AcuvaneModule"));
    ASSERT_NE(this->Panel, nullptr);
    this->Node = this->Panel->GetSCNXNode();
    ASSERT_NE(this->Node, nullptr) << "showing the module enters it";
  }

  std::string Phantom;
  vtkAcuvaneModuleGUI* Panel = nullptr;
  vtkSCNXAcuvaneModuleNode* Node = nullptr;
};

#endif
