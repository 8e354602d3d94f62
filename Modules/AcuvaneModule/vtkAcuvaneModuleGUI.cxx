#include "vtkAcuvaneModuleGUI.h"

#include "vtkAcuvaneModuleLogic.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkAcuvaneModuleGUI);

vtkAcuvaneModuleGUI::vtkAcuvaneModuleGUI()
{
  this->SecondaryMonitor = vtkSmartPointer<vtkAcuvaneSecondaryMonitor>::New();
  this->SecondaryMonitor->SetGUI(this);
  this->SecondaryMonitor->Initialize();
  this->SetOverlayRenderWindow(this->SecondaryMonitor->GetRenderWindow());
}

vtkAcuvaneModuleGUI::~vtkAcuvaneModuleGUI()
{
  this->SetOverlayRenderWindow(nullptr);
  this->SecondaryMonitor->SetGUI(nullptr);
  this->SetLogic(nullptr);
  this->SetSCNXNode(nullptr);
}

vtkAcuvaneModuleLogic* vtkAcuvaneModuleGUI::GetLogic()
{
  vtkDebugMacro(<< " returning Logic address " << this->Logic);
  return this->Logic;
}

vtkSetObjectImplementationMacro(vtkAcuvaneModuleGUI, Logic, vtkAcuvaneModuleLogic);

vtkSCNXAcuvaneModuleNode* vtkAcuvaneModuleGUI::GetSCNXNode()
{
  vtkDebugMacro(<< " returning SCNXNode address " << this->SCNXNode);
  return this->SCNXNode;
}

vtkSetObjectImplementationMacro(vtkAcuvaneModuleGUI, SCNXNode, vtkSCNXAcuvaneModuleNode);

void vtkAcuvaneModuleGUI::SetModuleLogic(vtkLumoraLogic* logic)
{
  this->Superclass::SetModuleLogic(logic);
  this->SetLogic(vtkAcuvaneModuleLogic::SafeDownCast(logic));
}

vtkAcuvaneSecondaryMonitor* vtkAcuvaneModuleGUI::GetSecondaryMonitor()
{
  return this->SecondaryMonitor;
}

void vtkAcuvaneModuleGUI::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Logic: " << this->Logic << "\n";
  os << indent << "SCNXNode: " << this->SCNXNode << "\n";
  os << indent << "SecondaryMonitor: " << this->SecondaryMonitor.GetPointer() << "\n";
}
