#include "AcuvaneTestSupport.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include "vtkSCNXScene.h"

#include <vtkNew.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{
// A scene that knows the parameter node's class, as the module registers it.
vtkSmartPointer<vtkSCNXScene> NewScene()
{
  auto scene = vtkSmartPointer<vtkSCNXScene>::New();
  vtkNew<vtkSCNXAcuvaneModuleNode> prototype;
  scene->RegisterNodeClass(prototype);
  return scene;
}

std::string AttributesOf(vtkSCNXAcuvaneModuleNode* node)
{
  std::ostringstream out;
  node->WriteXML(out, 0);
  return out.str();
}

// Reads the node back through a real scene file written and read by the scene library.
vtkSCNXAcuvaneModuleNode* RoundTrip(vtkSCNXScene* source, vtkSCNXScene* target)
{
  AcuvaneTempDir folder("acuvane-scene");
  const std::string path = folder.Path + "/scene.scnx";
  EXPECT_EQ(source->WriteToFile(path.c_str()), 1);
  EXPECT_EQ(target->ReadFromFile(path.c_str()), 1);
  return vtkSCNXAcuvaneModuleNode::SafeDownCast(
    target->GetNthNodeByClass(0, "vtkSCNXAcuvaneModuleNode"));
}
}

TEST(SCNXAcuvaneModuleNodeScene, AttributeLines)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  node->SetPlanEntryPoint(1.23456789, 0, -2.5);
  node->SetSecondMonitorTranslation(3, 0.5);
  node->SetTableAtScanner(120);
  const std::string text = AttributesOf(node);
  const char* expectedLines[] = {
    " PlanningVolumeRef=\"NULL\" \n",           // no reference yet
    " ValidationVolumeRef=\"NULL\" \n",
    " SecondMonitorVerticalFlip=\"0\" \n",
    " SecondMonitorHorizontalFlip=\"1\" \n",
    " SecondMonitorTranslation=\"3 0.5 \" \n",  // each number followed by a blank
    " SecondMonitorRotation=\"0\" \n",
    " SecondMonitorRotationCenter=\"0 0 \" \n",
    " PlanEntryPoint=\"1.23457 0 -2.5 \" \n",    // six significant digits
    " PlanTargetPoint=\"0 0 0 \" \n",
    " TableAtScanner=\"120\" \n",
    " TableAtOverlay=\"0\" \n",
  };
  std::string::size_type previous = 0;
  for (const char* line : expectedLines)
  {
    const std::string::size_type at = text.find(line);
    ASSERT_NE(at, std::string::npos) << "missing " << line << "in\n" << text;
    EXPECT_GT(at, previous) << line << "out of order in\n" << text;
    previous = at;
  }
}

TEST(SCNXAcuvaneModuleNodeScene, RoundTripThroughASceneFile)
{
  auto source = NewScene();
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  node->SetName("Acuvane \"parameters\" <1> & more");
  node->SetPlanEntryPoint(1, 2, 3);
  node->SetValidateTargetPoint(-4, 5.5, 6);
  node->SetSecondMonitorRotation(12.5);
  node->SetSecondMonitorRotationCenter(7, 8);
  node->SetSecondMonitorVerticalFlip(true);
  node->SetSecondMonitorHorizontalFlip(false);
  node->SetTableAtScanner(120);
  node->SetValidationVolumeRef("vtkSCNXScalarVolumeNode2");
  source->AddNode(node);

  auto target = NewScene();
  vtkSCNXAcuvaneModuleNode* read = RoundTrip(source, target);
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->GetName(), node->GetName());
  EXPECT_DOUBLE_EQ(read->GetPlanEntryPoint()[2], 3);
  EXPECT_DOUBLE_EQ(read->GetValidateTargetPoint()[1], 5.5);
  EXPECT_DOUBLE_EQ(read->GetSecondMonitorRotation(), 12.5);
  EXPECT_DOUBLE_EQ(read->GetSecondMonitorRotationCenter()[1], 8);
  EXPECT_TRUE(read->GetSecondMonitorVerticalFlip());
  EXPECT_FALSE(read->GetSecondMonitorHorizontalFlip());
  // The table readings travel with the calibration file, not the scene.
  EXPECT_DOUBLE_EQ(read->GetTableAtScanner(), 0);
  // A missing reference is written as NULL and read back as that text.
  EXPECT_STREQ(read->GetPlanningVolumeRef(), "NULL");
  EXPECT_STREQ(read->GetValidationVolumeRef(), "vtkSCNXScalarVolumeNode2");

  bool referenced = false;
  for (int i = 0; i < target->GetNumberOfReferencedNodeIDs(); ++i)
  {
    referenced |= std::string(target->GetNthReferencedID(i)) == "vtkSCNXScalarVolumeNode2" &&
      target->GetNthReferencingNode(i) == read;
  }
  EXPECT_TRUE(referenced);
}

TEST(SCNXAcuvaneModuleNodeScene, NumberListsReadWhatIsThere)
{
  struct Case
  {
    const char* value;
    double expected[3];
  };
  const Case cases[] = {
    { "1 2 3 ", { 1, 2, 3 } },
    { "5", { 5, 20, 30 } },       // the other components keep their values
    { "1 2 3 4", { 1, 2, 3 } },   // a fourth number is ignored
    { "", { 10, 20, 30 } },
    { "7 x 9", { 7, 20, 30 } },   // reading stops at the first word that is no number
  };
  for (const Case& c : cases)
  {
    vtkNew<vtkSCNXAcuvaneModuleNode> node;
    node->SetPlanEntryPoint(10, 20, 30);
    const char* atts[] = { "PlanEntryPoint", c.value, "SecondMonitorRotation", "abc", nullptr };
    node->ReadXMLAttributes(atts);
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_DOUBLE_EQ(node->GetPlanEntryPoint()[i], c.expected[i]) << "value \"" << c.value << "\"";
    }
    EXPECT_DOUBLE_EQ(node->GetSecondMonitorRotation(), 0); // not a number: unchanged
  }
}
