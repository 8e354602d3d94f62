#include "AcuvaneTestSupport.h"
#include "vtkAcuvaneExperimentFile.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkNew.h>
#include <vtksys/SystemTools.hxx>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

TEST(AcuvaneExperimentFile, KnowsWhatIsUnsavedAndLosesNothingOnAFailure)
{
  AcuvaneTempDir dir("acuvane-experiment-file");
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  vtkAcuvaneExperimentFile file;
  EXPECT_FALSE(file.HasUnsavedChanges()) << "without a node nothing is unsaved";
  std::string error;
  EXPECT_FALSE(file.Save((dir.Path + "/none.xml").c_str(), error));
  EXPECT_FALSE(vtksys::SystemTools::FileExists(dir.Path + "/none.xml")) << "no file opened";

  file.SetNode(node);
  file.MarkSaved();
  EXPECT_FALSE(file.HasUnsavedChanges());
  const double target[3] = { 1, 2, 3 };
  node->SetPlanTargetPoint(target);
  EXPECT_TRUE(file.HasUnsavedChanges());

  // A save that fails keeps the changes unsaved; one that succeeds makes them the baseline.
  EXPECT_FALSE(file.Save((dir.Path + "/no-such-folder/e.xml").c_str(), error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(file.HasUnsavedChanges());
  const std::string saved = dir.Path + "/e.xml";
  ASSERT_TRUE(file.Save(saved.c_str(), error)) << error;
  EXPECT_FALSE(file.HasUnsavedChanges());
  EXPECT_EQ(AcuvaneReadFile(saved), file.GetText());

  // A file that does not read changes nothing and never runs the reset.
  node->SetPlanTargetPoint(target[2], target[1], target[0]);
  const std::string before = file.GetText();
  AcuvaneWriteFile(dir.Path + "/damaged.xml", "PlanTargetPoint=\"1 2\"\n");
  bool reset = false;
  EXPECT_FALSE(file.Load((dir.Path + "/damaged.xml").c_str(), [&reset]() { reset = true; }));
  EXPECT_FALSE(reset);
  EXPECT_EQ(file.GetText(), before);
  EXPECT_TRUE(file.HasUnsavedChanges());

  // A whole file resets first, then its values are the node's and nothing is unsaved.
  ASSERT_TRUE(file.Load(saved.c_str(), [&reset]() { reset = true; }));
  EXPECT_TRUE(reset);
  EXPECT_DOUBLE_EQ(node->GetPlanTargetPoint()[0], 1.0);
  EXPECT_FALSE(file.HasUnsavedChanges());

  std::istringstream stream(AcuvaneReadFile(saved));
  reset = false;
  EXPECT_TRUE(file.Load(stream, [&reset]() { reset = true; }));
  EXPECT_TRUE(reset);
}
