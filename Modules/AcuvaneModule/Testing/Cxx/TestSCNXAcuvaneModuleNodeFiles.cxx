/*
 * Checks the text form in which the parameter node saves and loads its calibration, its experiment
 * and the validation record. Most tests write a filled node to a string stream, sometimes drop or
 * add lines, and load the text into a second node whose values then tell which keys were read. The
 * load's return value and the members it sets are checked separately, because a load that reports
 * failure may still have changed the node.
 */
#include "vtkAcuvaneKeyValueFile.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkNew.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
// The full expected text, compared as one string, so key order, blanks and line ends all count.
// The reading tests also use it as a source of valid lines for the keys they do not vary.
const char* const NewNodeCalibration =
  " SecondMonitorRotation=\"0\"\n"           // degrees
  " SecondMonitorRotationCenter=\"0 0 \"\n"  // two numbers, each followed by a blank
  " SecondMonitorTranslation=\"0 0 \"\n"     // mm
  " SecondMonitorHorizontalFlip=\"1\"\n"     // row 0 of the hardware table flips
  " SecondMonitorVerticalFlip=\"0\"\n"
  " TableAtScanner=\"0\"\n"
  " TableAtOverlay=\"0\"\n"
  " PatientAtScanner=\"0\"\n"
  " CurrentSliceOffset=\"0\"\n"
  " HardwareIndex=\"0\"\n";

// Each value differs from the one a new node holds, the two flips included, so a key that was not
// read back shows up as a default.
void SetCalibration(vtkSCNXAcuvaneModuleNode* node)
{
  node->SetSecondMonitorRotation(1.5);
  node->SetSecondMonitorRotationCenter(2, 3);
  node->SetSecondMonitorTranslation(-4.25, 5.125);
  node->SetSecondMonitorHorizontalFlip(false);
  node->SetSecondMonitorVerticalFlip(true);
  node->SetTableAtScanner(100);
  node->SetTableAtOverlay(40);
  node->SetPatientAtScanner(10);
  node->SetCurrentSliceOffset(-7.5);
  node->SetHardwareIndex(2);
}

// Drops each line that starts with a blank, the key and an equals sign. The equals sign matters:
// without it, removing SecondMonitorRotation would take SecondMonitorRotationCenter too.
std::string RemoveLine(const std::string& text, const std::string& key)
{
  std::istringstream in(text);
  std::string line, kept;
  while (std::getline(in, line))
  {
    if (line.find(" " + key + "=") != 0)
    {
      kept += line + "\n";
    }
  }
  return kept;
}
}

TEST(SCNXAcuvaneModuleNodeFiles, NewNodeCalibrationLines)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  std::ostringstream out;
  node->SaveClibration(out);
  EXPECT_EQ(out.str(), NewNodeCalibration);
}

TEST(SCNXAcuvaneModuleNodeFiles, CalibrationRoundTrip)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> source;
  SetCalibration(source);
  // Has more digits than a stream prints by default, so the round trip returns 1.23457.
  source->SetSecondMonitorRotation(1.23456789);
  std::stringstream file;
  source->SaveClibration(file);

  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  EXPECT_TRUE(node->LoadCalibration(file));
  EXPECT_DOUBLE_EQ(node->GetSecondMonitorRotation(), 1.23457); // six significant digits
  EXPECT_DOUBLE_EQ(node->GetSecondMonitorRotationCenter()[1], 3);
  EXPECT_DOUBLE_EQ(node->GetSecondMonitorTranslation()[0], -4.25);
  EXPECT_DOUBLE_EQ(node->GetSecondMonitorTranslation()[1], 5.125);
  EXPECT_FALSE(node->GetSecondMonitorHorizontalFlip());
  EXPECT_TRUE(node->GetSecondMonitorVerticalFlip());
  EXPECT_DOUBLE_EQ(node->GetTableAtScanner(), 100);
  EXPECT_DOUBLE_EQ(node->GetTableAtOverlay(), 40);
  EXPECT_DOUBLE_EQ(node->GetPatientAtScanner(), 10);
  EXPECT_DOUBLE_EQ(node->GetCurrentSliceOffset(), -7.5);
  EXPECT_EQ(node->GetHardwareIndex(), 2);
}

TEST(SCNXAcuvaneModuleNodeFiles, MissingKeySetsTheRestAndFails)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> source;
  SetCalibration(source);
  std::ostringstream out;
  source->SaveClibration(out);
  std::istringstream file(RemoveLine(out.str(), "HardwareIndex"));

  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  EXPECT_FALSE(node->LoadCalibration(file));
  // The source held 2, so 0 is the new node's own value. The missing key makes the load return
  // false, yet the keys that are present are still applied.
  EXPECT_EQ(node->GetHardwareIndex(), 0);
  EXPECT_DOUBLE_EQ(node->GetTableAtScanner(), 100);
  EXPECT_DOUBLE_EQ(node->GetCurrentSliceOffset(), -7.5);
}

TEST(SCNXAcuvaneModuleNodeFiles, ReadingRules)
{
  struct Case
  {
    const char* name;
    std::string file;
    double tableAtScanner;
    double translation[2];
  };
  // Holds the remaining keys, so every case is complete once it adds its own two lines in front.
  const std::string base = RemoveLine(
    RemoveLine(NewNodeCalibration, "TableAtScanner"), "SecondMonitorTranslation");
  const Case cases[] = {
    { "first occurrence wins",
      " TableAtScanner=\"12\"\n TableAtScanner=\"99\"\n SecondMonitorTranslation=\"1 2 \"\n" + base,
      12, { 1, 2 } },
    { "partial list keeps the rest",
      " TableAtScanner=\"1\"\n SecondMonitorTranslation=\"8\"\n" + base, 1, { 8, 7 } },
    { "bad number keeps the member",
      " TableAtScanner=\"abc\"\n SecondMonitorTranslation=\"3 x \"\n" + base, 5, { 3, 7 } },
    { "carriage returns keep the quote, which ends the number",
      " TableAtScanner=\"-2.5\"\r\n SecondMonitorTranslation=\"4 6 \"\r\n" + base, -2.5, { 4, 6 } },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    vtkNew<vtkSCNXAcuvaneModuleNode> node;
    // Start values that tell a kept member from a read one: a 5 or a 7 in the expected columns
    // means the file did not change it. For example, the list "8" sets the first component and
    // leaves the second at 7.
    node->SetTableAtScanner(5);
    node->SetSecondMonitorTranslation(7, 7);
    std::istringstream file(c.file);
    // Success depends on the keys being there, not on their numbers being readable: the "abc" case
    // also returns true.
    EXPECT_TRUE(node->LoadCalibration(file));
    EXPECT_DOUBLE_EQ(node->GetTableAtScanner(), c.tableAtScanner);
    EXPECT_DOUBLE_EQ(node->GetSecondMonitorTranslation()[0], c.translation[0]);
    EXPECT_DOUBLE_EQ(node->GetSecondMonitorTranslation()[1], c.translation[1]);
  }
}

TEST(SCNXAcuvaneModuleNodeFiles, UnreadableStreamChangesNothing)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  node->SetTableAtScanner(3);
  // The path does not exist, so the stream is already in a failed state when both loads get it.
  std::ifstream missing("/nonexistent/calibration.xml");
  EXPECT_FALSE(node->LoadCalibration(missing));
  EXPECT_FALSE(node->LoadExperiment(missing));
  EXPECT_DOUBLE_EQ(node->GetTableAtScanner(), 3);
}

TEST(SCNXAcuvaneModuleNodeFiles, ExperimentRoundTripFromAReadStream)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> source;
  SetCalibration(source);
  source->SetPlanEntryPoint(1, 2, 3);
  source->SetPlanTargetPoint(-4, 5.5, 6);
  source->SetTiltAngle(12);
  source->SetValidateEntryPoint(1.5, 2, 3);
  source->SetValidateTargetPoint(-4, 5, 6.25);
  source->SetTimeOnCalibrateStep(61);
  source->SetTimeOnPlanStep(62);
  source->SetTimeOnInsertStep(63);
  source->SetTimeOnValidateStep(64);
  std::ostringstream out;
  source->SaveExperiment(out);

  // Without its HardwareIndex line the calibration part is incomplete; the experiment still is.
  std::istringstream file(RemoveLine(out.str(), "HardwareIndex"));
  std::string skipped;
  // Reads to the end, which leaves the stream with its end and fail flags set. The load must clear
  // them and go back to the start by itself.
  while (std::getline(file, skipped))
  {
  }
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  EXPECT_TRUE(node->LoadExperiment(file));
  EXPECT_DOUBLE_EQ(node->GetTableAtOverlay(), 40);
  EXPECT_DOUBLE_EQ(node->GetPlanTargetPoint()[1], 5.5);
  EXPECT_DOUBLE_EQ(node->GetTiltAngle(), 12);
  EXPECT_DOUBLE_EQ(node->GetValidateEntryPoint()[0], 1.5);
  EXPECT_DOUBLE_EQ(node->GetValidateTargetPoint()[2], 6.25);
  EXPECT_DOUBLE_EQ(node->GetTimeOnCalibrateStep(), 61);
  EXPECT_DOUBLE_EQ(node->GetTimeOnValidateStep(), 64);

  // Unlike the missing HardwareIndex above, a missing step time makes the experiment load fail.
  // The node is already filled, so the return value alone is checked.
  std::istringstream withoutTimes(RemoveLine(out.str(), "TimeOnPlanStep"));
  EXPECT_FALSE(node->LoadExperiment(withoutTimes));
}

TEST(SCNXAcuvaneModuleNodeFiles, ValidationRecord)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> source;
  source->SetPlanEntryPoint(0, 0, 0);
  source->SetValidateEntryPoint(3, 4, 0);
  source->SetValidateTargetPoint(1, 2.5, -3);
  std::ostringstream out;
  // The planned points are both at the origin, so the errors are the actual points' distances from
  // it: sqrt(9 + 16) = 5 and sqrt(1 + 6.25 + 9) = 4.03113.
  vtkAcuvaneKeyValueFile::WriteValidationRecord(out, source);
  EXPECT_EQ(out.str(),
    " ValidateEntryPoint=\"3 4 0 \" \n"
    " ValidateTargetPoint=\"1 2.5 -3 \" \n"
    " EntryPointError=\"5 \" \n"     // distance from the planned entry (origin)
    " TargetPointError=\"4.03113 \" \n");

  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  // The added line repeats a key with four numbers. If it were accepted, the entry point would
  // become 9 instead of staying at 3.
  std::istringstream in(out.str() + " ValidateEntryPoint=\"9 9 9 9 \" \n");
  vtkAcuvaneKeyValueFile::ReadValidationRecord(in, node);
  EXPECT_DOUBLE_EQ(node->GetValidateEntryPoint()[0], 3); // four numbers: ignored
  EXPECT_DOUBLE_EQ(node->GetValidateTargetPoint()[1], 2.5);
}
