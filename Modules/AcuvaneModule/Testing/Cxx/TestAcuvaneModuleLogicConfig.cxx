/*
 * Feeds configuration text through string streams to vtkAcuvaneModuleLogic::ReadConfigFile and
 * checks its return value, the messages it reports and what the parameter node holds afterwards.
 * The fixture attaches the node and seeds it, so that stored values, values reset to zero and
 * untouched ones can be told apart. A read succeeds when both matrices are complete; ports and
 * tool tip offset are optional, and a failed read must leave the node as it was. Node and messages
 * carry over between reads within one test, so messages are cleared where a later check depends on
 * them.
 */
#include "AcuvaneTestSupport.h"
#include "vtkAcuvaneModuleLogic.h"

#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkTransform.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A logic with a parameter node whose tracker set-up holds values no file below writes, and the
// messages the logic reports.
class AcuvaneModuleLogicConfig : public ::testing::Test
{
protected:
  void SetUp() override
  {
    this->Logic->SetAndObserveAcuvaneModuleNode(this->Node);
    this->Node->SetNeedleToolPort(7);
    this->Node->SetReferenceBodyToolPort(8);
    double offset[3] = { 9, 9, 9 };
    this->Node->SetToolTipOffset(offset);
    vtkNew<vtkMatrix4x4> nines;
    for (int i = 0; i < 16; ++i)
      nines->SetElement(i / 4, i % 4, 9.0);
    this->Node->SetTrackerToPhantomMatrix(nines);
    this->Node->SetPhantomToImageRASMatrix(nines);
  }

  bool Read(const std::string& text)
  {
    std::istringstream in(text);
    return this->Logic->ReadConfigFile(in);
  }

  bool Reported(const std::string& text) const { return this->Errors.Reported(text); }

  // One sample per array is enough: the matrix lines below put 1 at (0, 0) of the tracker matrix
  // and at (3, 3) of the phantom matrix, and a file without an offset sets it to 0, so a 9 must be
  // the seed.
  void ExpectNodeUnchanged()
  {
    EXPECT_EQ(this->Node->GetNeedleToolPort(), 7);
    EXPECT_EQ(this->Node->GetReferenceBodyToolPort(), 8);
    EXPECT_EQ(this->Node->GetToolTipOffset()[2], 9.0);
    EXPECT_EQ(this->Node->GetTrackerToPhantomMatrix()->GetElement(0, 0), 9.0);
    EXPECT_EQ(this->Node->GetPhantomToImageRASMatrix()->GetElement(3, 3), 9.0);
  }

  vtkNew<vtkAcuvaneModuleLogic> Logic;
  vtkNew<vtkSCNXAcuvaneModuleNode> Node;
  // Declared after Logic because its initialiser uses it; members are destroyed in reverse order,
  // so the recorder goes before the logic.
  AcuvaneErrorRecorder Errors{ this->Logic };
};

// Row by row: the 4th number is element (0, 3), the translation along x.
const std::string TrackerLine =
  "TrackerToPhantomMatrix=\"1 0 0 -500 0 1 0 0 0 0 1 0 0 0 0 1\"\n";
// Numbers 4, 8 and 12 are the translation (1.5, 18, -2). The -1 at (0, 1) and the 1 at (1, 0)
// differ, so a transposed read would show.
const std::string PhantomLine = "PhantomToImageMatrix=\"0 -1 0 1.5 1 0 0 18 0 0 1 -2 0 0 0 1\"\n";
}

TEST_F(AcuvaneModuleLogicConfig, ACompleteFileFillsTheNode)
{
  EXPECT_TRUE(this->Read("NeedleToolPort=\"2\"\n"
                         "ReferenceBodyToolPort=\"3\"\n" +
    TrackerLine + PhantomLine + "ToolTipOffset=\"0.5 -1 150\"\n"));
  EXPECT_TRUE(this->Errors.Messages.empty());
  EXPECT_EQ(this->Node->GetNeedleToolPort(), 2);
  EXPECT_EQ(this->Node->GetReferenceBodyToolPort(), 3);
  EXPECT_EQ(this->Node->GetToolTipOffset()[0], 0.5);
  EXPECT_EQ(this->Node->GetToolTipOffset()[1], -1.0);
  EXPECT_EQ(this->Node->GetToolTipOffset()[2], 150.0);
  vtkMatrix4x4* tracker = this->Node->GetTrackerToPhantomMatrix();
  EXPECT_EQ(tracker->GetElement(0, 3), -500.0);
  EXPECT_EQ(tracker->GetElement(0, 0), 1.0);
  EXPECT_EQ(tracker->GetElement(3, 0), 0.0);
  vtkMatrix4x4* phantom = this->Node->GetPhantomToImageRASMatrix();
  EXPECT_EQ(phantom->GetElement(0, 1), -1.0);
  EXPECT_EQ(phantom->GetElement(1, 0), 1.0);
  EXPECT_EQ(phantom->GetElement(0, 3), 1.5);
  EXPECT_EQ(phantom->GetElement(1, 3), 18.0);
  EXPECT_EQ(phantom->GetElement(2, 3), -2.0);
}

TEST_F(AcuvaneModuleLogicConfig, MissingOptionalKeysResetToZero)
{
  // Keys in any order; ports and offset absent: zero, not what the node held.
  EXPECT_TRUE(this->Read(PhantomLine + TrackerLine));
  EXPECT_EQ(this->Node->GetNeedleToolPort(), 0);
  EXPECT_EQ(this->Node->GetReferenceBodyToolPort(), 0);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(this->Node->GetToolTipOffset()[i], 0.0);
}

// Storing is all or nothing: the first case carries a valid NeedleToolPort of 2, yet the port must
// stay 7 because the phantom matrix is absent. An absent matrix fails without a message, while one
// with too few numbers is named in a message.
TEST_F(AcuvaneModuleLogicConfig, AMissingOrShortMatrixChangesNothing)
{
  struct Case
  {
    const char* What;
    std::string Text;
    const char* Message; // null: nothing is reported
  };
  const Case cases[] = {
    { "no phantom matrix", "NeedleToolPort=\"2\"\n" + TrackerLine, nullptr },
    { "no tracker matrix", PhantomLine, nullptr },
    { "15 numbers", "TrackerToPhantomMatrix=\"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0\"\n" + PhantomLine,
      "TrackerToPhantomMatrix field in configuration file could not be loaded correctly." },
    { "a word among the numbers",
      TrackerLine + "PhantomToImageMatrix=\"1 0 0 0 0 1 x 0 0 0 1 0 0 0 0 1\"\n",
      "PhantomToImageMatrix field in configuration file could not be loaded correctly." },
    { "empty", "", nullptr },
  };
  for (const Case& c : cases)
  {
    this->Errors.Clear();
    EXPECT_FALSE(this->Read(c.Text)) << c.What;
    this->ExpectNodeUnchanged();
    if (c.Message)
      EXPECT_TRUE(this->Reported(c.Message)) << c.What;
    else
      EXPECT_TRUE(this->Errors.Messages.empty()) << c.What << ": " << this->Errors.All();
  }
}

TEST_F(AcuvaneModuleLogicConfig, ARepeatedMatrixKeepsItsFirstSixteenNumbers)
{
  // Surplus numbers are reported but do not fail the read, since the first sixteen already make a
  // complete matrix.
  EXPECT_TRUE(this->Read(TrackerLine + PhantomLine +
    "TrackerToPhantomMatrix=\"2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2\"\n"));
  EXPECT_TRUE(this->Reported(
    "TrackerToPhantomMatrix field in configuration file could not be loaded correctly."));
  EXPECT_EQ(this->Node->GetTrackerToPhantomMatrix()->GetElement(0, 3), -500.0);
  EXPECT_EQ(this->Node->GetTrackerToPhantomMatrix()->GetElement(3, 3), 1.0);

  // Two halves of eight make one complete matrix.
  this->Errors.Clear();
  // The second line continues where the first stopped: its numbers become elements 8 to 15, so its
  // third is element 10, at row 10 / 4 = 2 and column 10 % 4 = 2.
  EXPECT_TRUE(this->Read("TrackerToPhantomMatrix=\"1 0 0 7 0 1 0 0\"\n"
                         "TrackerToPhantomMatrix=\"0 0 1 0 0 0 0 1\"\n" +
    PhantomLine));
  EXPECT_EQ(this->Node->GetTrackerToPhantomMatrix()->GetElement(0, 3), 7.0);
  EXPECT_EQ(this->Node->GetTrackerToPhantomMatrix()->GetElement(2, 2), 1.0);
}

TEST_F(AcuvaneModuleLogicConfig, UnknownKeysAreReportedAndSkipped)
{
  // The blank before NeedleToolPort counts as part of the key, so the line is unknown and the port
  // is reset to 0 instead of taking 4.
  EXPECT_TRUE(this->Read(" NeedleToolPort=\"4\"\n"
                         "Colour=\"red\"\n"
                         "=\"5\"\n"
                         "\n" +
    TrackerLine + PhantomLine));
  EXPECT_TRUE(this->Reported("Attribute name  NeedleToolPort is not defined."));
  EXPECT_TRUE(this->Reported("Attribute name Colour is not defined."));
  // The count also shows that the line with an empty key and the empty line pass without a
  // message.
  EXPECT_EQ(this->Errors.Messages.size(), 2u);
  EXPECT_EQ(this->Node->GetNeedleToolPort(), 0);
}

TEST_F(AcuvaneModuleLogicConfig, AFloodOfProblemsIsReportedInElevenMessages)
{
  // Garbage of a million lines once printed a million errors.
  std::string flood;
  for (int i = 0; i < 1000000; ++i)
    flood += "k" + std::to_string(i % 20) + "=\"1\"\n";
  EXPECT_TRUE(this->Read(flood + TrackerLine + PhantomLine));
  // Ten problems are reported in full, repeated keys counting anew, and one summary closes the
  // list with the rest: 1000000 - 10 = 999990.
  ASSERT_EQ(this->Errors.Messages.size(), 11u);
  EXPECT_TRUE(this->Reported("Attribute name k0 is not defined."));
  EXPECT_TRUE(this->Reported("Attribute name k9 is not defined."));
  EXPECT_FALSE(this->Reported("Attribute name k10 is not defined."));
  EXPECT_TRUE(this->Reported("... and 999990 more problems."));
}

TEST_F(AcuvaneModuleLogicConfig, BadOptionalValuesAreIgnoredSilently)
{
  // Three ways to spoil an optional value: a word for a number, missing quotes, and two numbers
  // where three are needed.
  EXPECT_TRUE(this->Read("NeedleToolPort=\"two\"\n"
                         "ReferenceBodyToolPort=5\n"
                         "ToolTipOffset=\"1 2\"\n" +
    TrackerLine + PhantomLine));
  EXPECT_TRUE(this->Errors.Messages.empty());
  EXPECT_EQ(this->Node->GetNeedleToolPort(), 0);
  EXPECT_EQ(this->Node->GetReferenceBodyToolPort(), 0); // no quotes: empty value
  // 0 and not 1: an offset with fewer than three numbers is dropped whole.
  EXPECT_EQ(this->Node->GetToolTipOffset()[0], 0.0);
}

TEST_F(AcuvaneModuleLogicConfig, FullPrecisionMatricesOfAnyLineLengthRead)
{
  // A registration as it comes out of a solver, written with 17 significant digits: a line
  // of more than 255 characters.
  vtkNew<vtkTransform> registration;
  registration->Translate(12.345678901234567, -98.765432109876543, 0.10000000000000001);
  registration->RotateWXYZ(17.3, 1.0, 2.0, 3.0);
  double values[16];
  vtkMatrix4x4::DeepCopy(values, registration->GetMatrix());
  std::ostringstream line;
  // Seventeen significant digits identify a double exactly, which lets the values be compared
  // below without a tolerance.
  line.precision(17);
  line << "PhantomToImageMatrix=\"";
  for (double v : values)
    line << v << " ";
  line << "\"\r\n"; // written on Windows
  ASSERT_GT(line.str().size(), 255u);
  EXPECT_TRUE(this->Read(TrackerLine + line.str() + "NeedleToolPort=\"3\"\n"));
  vtkMatrix4x4* m = this->Node->GetPhantomToImageRASMatrix();
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(m->GetElement(i / 4, i % 4), values[i]) << "element " << i;
  EXPECT_EQ(this->Node->GetNeedleToolPort(), 3) << "lines after a long one count";
}

TEST_F(AcuvaneModuleLogicConfig, AGarbageLineEndsTheReading)
{
  // Past 64 KiB a line is no configuration line: reading stops there, before the phantom line.
  const std::string garbage = "Junk=\"" + std::string(70000, '7') + "\"\n";
  // The garbage value has 70000 digits, more than 65536, and stands before the phantom line, so
  // the second matrix is missing and the read fails.
  EXPECT_FALSE(this->Read(TrackerLine + garbage + PhantomLine));
  this->ExpectNodeUnchanged();
  // The same line after both matrices does no harm, since they are complete when the reading
  // stops.
  EXPECT_TRUE(this->Read(TrackerLine + PhantomLine + garbage));
}

TEST_F(AcuvaneModuleLogicConfig, WithoutParameterNodeNothingIsStored)
{
  this->Logic->SetAndObserveAcuvaneModuleNode(nullptr);
  EXPECT_FALSE(this->Read(TrackerLine + PhantomLine));
  this->ExpectNodeUnchanged();
}

TEST_F(AcuvaneModuleLogicConfig, AStreamThatDidNotOpenReadsNothing)
{
  // A failed open sets the stream's failbit, so nothing can be read from it and the outcome is
  // that of an empty file: false, with no message.
  std::ifstream missing("/nonexistent/acuvane/tracker.cfg");
  EXPECT_FALSE(this->Logic->ReadConfigFile(missing));
  EXPECT_TRUE(this->Errors.Messages.empty());
  this->ExpectNodeUnchanged();
}
