/*
 * Checks the module node without a scene or files: its defaults, the switching of steps, when it
 * reports a change, what a copy takes over, and the figures it derives from points, image and
 * table. Each test builds its own node, sets the inputs and reads the derived value back. The
 * planning volume links several of them: it opens the steps that need an image, and the patient
 * position is read from its DICOM dictionary. The node keeps the last position it could read, so
 * the order of calls matters there.
 */
#include "AcuvaneTestSupport.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include "vtkSCNXFiducialListNode.h"
#include "vtkSCNXLinearTransformNode.h"
#include "vtkSCNXScalarVolumeNode.h"

#include <itkMetaDataObject.h>
#include <vtkCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

void SetPatientPositionText(vtkSCNXScalarVolumeNode* volume, const char* text)
{
  // The dictionary is built afresh and replaces the volume's old one, so a null text leaves the
  // attribute out altogether, which is not the same as an empty text.
  itk::MetaDataDictionary dictionary;
  if (text)
  {
    itk::EncapsulateMetaData<std::string>(dictionary, "0018|5100", text);
  }
  volume->SetMetaDataDictionary(dictionary);
}
}

TEST(SCNXAcuvaneModuleNode, Defaults)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  EXPECT_STREQ(node->GetNodeTagName(), "AV");
  EXPECT_EQ(node->GetNumberOfSteps(), 4);
  EXPECT_STREQ(node->GetStepName(0), "Calibration");
  EXPECT_STREQ(node->GetStepName(3), "Validation");
  // There are four steps, so 4 is the first index past the end; an index out of range on either
  // side gives null.
  EXPECT_EQ(node->GetStepName(4), nullptr);
  EXPECT_EQ(node->GetStepName(-1), nullptr);
  EXPECT_TRUE(node->GetSecondMonitorHorizontalFlip());
  EXPECT_FALSE(node->GetSecondMonitorVerticalFlip());
  EXPECT_EQ(node->GetNeedleToolPort(), 1);
  EXPECT_EQ(node->GetReferenceBodyToolPort(), 0);
  EXPECT_TRUE(AcuvaneIsIdentity(node->GetSliceToRAS()));
  EXPECT_TRUE(AcuvaneIsIdentity(node->GetTrackerToPhantomMatrix()));
  EXPECT_TRUE(AcuvaneIsIdentity(node->GetPhantomToImageRASMatrix()));
  EXPECT_EQ(node->GetCurrentStep(), 0);
  EXPECT_EQ(node->GetPlanningVolumeRef(), nullptr);
  EXPECT_EQ(node->GetActiveVolumeNode(), nullptr);

  const std::vector<OverlayHardware> hardware = node->GetHardwareList();
  ASSERT_EQ(hardware.size(), 4u);
  EXPECT_EQ(hardware[0].Name, "Siemens MR compatible");
  EXPECT_DOUBLE_EQ(hardware[2].SizeY, 270.9);
  EXPECT_FALSE(hardware[3].FlipHorizontal);

  // The smart pointer holds a reference of its own, so the transform lives through the check
  // whoever else holds it.
  vtkSmartPointer<vtkSCNXLinearTransformNode> transform = node->GetCalibrationSCNXTransformNode();
  EXPECT_STREQ(transform->GetName(), "AcuvaneCalibrationTransform");
  vtkSCNXFiducialListNode* fiducials = node->GetPlanSCNXFiducialListNode();
  EXPECT_STREQ(fiducials->GetName(), "AcuvaneFiducialList");
  EXPECT_EQ(fiducials->GetGlyphType(), 14);
  EXPECT_DOUBLE_EQ(fiducials->GetOpacity(), 0.7);
}

TEST(SCNXAcuvaneModuleNode, SwitchStepNeedsTheVolumes)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  vtkNew<vtkSCNXScalarVolumeNode> planning;
  // Without a planning volume step 1 is refused: the return value is 0 and the current step stays.
  EXPECT_EQ(node->SwitchStep(1), 0);
  EXPECT_EQ(node->GetCurrentStep(), 0);
  EXPECT_EQ(node->SwitchStep(-1), 0);

  node->SetPlanningVolumeNode(planning);
  EXPECT_EQ(node->SwitchStep(1), 1);
  EXPECT_EQ(node->GetPreviousStep(), 0);
  EXPECT_STREQ(node->GetVolumeInUse(), "Planning");
  EXPECT_EQ(node->GetActiveVolumeNode(), planning.GetPointer());

  vtkSCNXFiducialListNode* fiducials = node->GetPlanSCNXFiducialListNode();
  fiducials->AddFiducialWithXYZ(1, 2, 3, 0);
  // Switching to the step already in use leaves the fiducials visible; it is the move on to step 2
  // that hides them.
  node->SwitchStep(1);
  EXPECT_TRUE(fiducials->GetNthFiducialVisibility(0));
  EXPECT_EQ(node->SwitchStep(2), 1);
  EXPECT_STREQ(node->GetVolumeInUse(), "Planning");
  EXPECT_FALSE(fiducials->GetNthFiducialVisibility(0));

  // Only a planning volume is set, and step 3 is refused without the validation volume.
  EXPECT_EQ(node->SwitchStep(3), 0);
  EXPECT_EQ(node->SwitchStep(7), 1);
  EXPECT_EQ(node->GetCurrentStep(), 7);
  // The refused switch to 3 left no trace, so the step before 7 is 2.
  EXPECT_EQ(node->GetPreviousStep(), 2);

  // The name is matched without regard to case, and a name that fits neither volume gives null
  // rather than the volume used last.
  node->SetVolumeInUse("planning");
  EXPECT_EQ(node->GetActiveVolumeNode(), planning.GetPointer());
  node->SetVolumeInUse("Other");
  EXPECT_EQ(node->GetActiveVolumeNode(), nullptr);
}

TEST(SCNXAcuvaneModuleNode, ModifiedOnlyOnChange)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  vtkNew<vtkSCNXScalarVolumeNode> volume;
  AcuvaneEventCounter counter(node);

  // These four calls set what a new node already holds, so none of them may count as a change.
  node->SetTableAtScanner(0);
  node->SetPlanEntryPoint(0, 0, 0);
  node->SetSecondMonitorHorizontalFlip(true);
  node->SetPlanningVolumeRef(nullptr);
  EXPECT_EQ(counter.Count, 0);

  node->SetPlanningVolumeRef("vtkSCNXScalarVolumeNode1");
  node->SetPlanningVolumeRef("vtkSCNXScalarVolumeNode1");
  EXPECT_EQ(counter.Count, 1);

  node->SetPlanningVolumeNode(volume);
  node->SetPlanningVolumeNode(volume);
  EXPECT_EQ(counter.Count, 2);

  // Matrices and the tool tip are copied without a modified event.
  vtkNew<vtkMatrix4x4> matrix;
  matrix->SetElement(0, 3, 5);
  node->SetSliceToRAS(matrix);
  double offset[3] = { 1, 2, 3 };
  node->SetToolTipOffset(offset);
  EXPECT_EQ(counter.Count, 2);
  EXPECT_DOUBLE_EQ(node->GetSliceToRAS()->GetElement(0, 3), 5);
  // The node keeps its own matrix and takes over the elements only, so later changes to the
  // caller's matrix do not reach it.
  EXPECT_NE(node->GetSliceToRAS(), matrix.GetPointer());
}

TEST(SCNXAcuvaneModuleNode, CopyTakesStepsAndVolumesOnly)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> other;
  vtkNew<vtkSCNXScalarVolumeNode> planning;
  other->SetPlanningVolumeNode(planning);
  other->SetPlanningVolumeRef("vol1");
  // Going through step 1 to step 2 makes the current and the previous step differ from each other
  // and from a new node's 0, so a mix-up in the copy would show.
  other->SwitchStep(1);
  other->SwitchStep(2);
  other->SetTableAtScanner(55);

  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  // The value 11 differs from the 55 of the source, which shows below that Copy leaves the table
  // position alone.
  node->SetTableAtScanner(11);
  node->Copy(other);
  EXPECT_EQ(node->GetCurrentStep(), 2);
  EXPECT_EQ(node->GetPreviousStep(), 1);
  EXPECT_STREQ(node->GetPlanningVolumeRef(), "vol1");
  EXPECT_EQ(node->GetValidationVolumeRef(), nullptr);
  EXPECT_EQ(node->GetPlanningVolumeNode(), planning.GetPointer());
  EXPECT_DOUBLE_EQ(node->GetTableAtScanner(), 11);
  EXPECT_EQ(node->GetNumberOfSteps(), 4);
  EXPECT_STREQ(node->GetStepName(2), "Insertion");
}

TEST(SCNXAcuvaneModuleNode, InsertionAngle)
{
  struct Case
  {
    double entry[3];
    double expected;
  };
  // The target stays at the origin. The expected angles are 90 less an arctangent in degrees:
  // single-precision pi is slightly too large, so 45 becomes 44.9999987 and the result 45.0000013.
  // The z of 7 in the third case changes nothing, as the angle lies in the x-y plane.
  const Case cases[] = {
    { { 1, 1, 0 }, 45.0000013 },   // single-precision pi in the degree factor
    { { -1, 1, 0 }, 134.9999987 },
    { { 0, 5, 7 }, 90.0 },
    { { 1, 0, 0 }, 2.5e-6 },       // infinite quotient
    { { -1, 0, 0 }, 179.9999975 },
  };
  for (const Case& c : cases)
  {
    vtkNew<vtkSCNXAcuvaneModuleNode> node;
    // The setter takes a non-const pointer although the cases are const, so it may only read
    // through it.
    node->SetPlanEntryPoint(const_cast<double*>(c.entry));
    EXPECT_NEAR(node->GetActualPlanInsertionAngle(), c.expected, 1e-7)
      << "entry " << c.entry[0] << " " << c.entry[1] << " " << c.entry[2];
    // The actual path's angle is the same function of its own points.
    node->SetValidateEntryPoint(const_cast<double*>(c.entry));
    // A target at z = 3 must give the same angle as one at 0, because only x and y count.
    node->SetValidateTargetPoint(0, 0, 3);
    EXPECT_NEAR(node->GetValidationAngle(), c.expected, 1e-7)
      << "actual entry " << c.entry[0] << " " << c.entry[1] << " " << c.entry[2];
  }
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  node->SetPlanEntryPoint(0, 0, 4);
  // Entry and target differ in z only, so the quotient is 0/0 and the angle NaN; callers have to
  // expect that.
  EXPECT_TRUE(std::isnan(node->GetActualPlanInsertionAngle()));
}

TEST(SCNXAcuvaneModuleNode, DepthsAndErrors)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  node->SetPlanEntryPoint(3, 4, 0);
  EXPECT_DOUBLE_EQ(node->GetActualPlanInsertionDepth(), 5);
  node->SetValidateEntryPoint(3, 4, 0);
  EXPECT_DOUBLE_EQ(node->GetEntryPointError(), 0);
  node->SetValidateTargetPoint(0, 0, 2);
  EXPECT_DOUBLE_EQ(node->GetTargetPointError(), 2);
  // From (3, 4, 0) to (0, 0, 2) the length is sqrt(9 + 16 + 4) = 5.385. The depth error keeps its
  // sign, actual less planned: 0.385 means too deep.
  EXPECT_DOUBLE_EQ(node->GetValidationDepth(), std::sqrt(29.0));
  EXPECT_DOUBLE_EQ(node->GetInsertionDepthError(), std::sqrt(29.0) - 5);
}

TEST(SCNXAcuvaneModuleNode, InPlaneAngleErrorIsTheTurnBetweenTheLines)
{
  struct Case
  {
    double plannedEntry[2], actualEntry[2]; // both paths end at the origin
    double expected;
  };
  // The error is the actual angle less the planned one, taken between lines without a direction:
  // 0.573 - 179.427 = -178.854, and adding 180 gives 1.146.
  const Case cases[] = {
    { { 1, 1 }, { 1, 1 }, 0.0 },
    { { 0, 1 }, { 1, 1 }, -45.0 },  // 90 to 45 degrees
    { { 1, 1 }, { 0, 1 }, 45.0 },
    { { -1, 0.01 }, { 1, 0.01 }, 1.1459 },   // 179.43 to 0.57: across 180, not 178.9
    { { 1, 0.01 }, { -1, 0.01 }, -1.1459 },
  };
  for (const Case& c : cases)
  {
    vtkNew<vtkSCNXAcuvaneModuleNode> node;
    node->SetPlanEntryPoint(c.plannedEntry[0], c.plannedEntry[1], 0);
    node->SetValidateEntryPoint(c.actualEntry[0], c.actualEntry[1], 0);
    EXPECT_NEAR(node->GetInPlaneAngleError(), c.expected, 1e-3)
      << c.plannedEntry[0] << " " << c.plannedEntry[1] << " to " << c.actualEntry[0] << " "
      << c.actualEntry[1];
  }
}

TEST(SCNXAcuvaneModuleNode, PatientPositionFromTheImage)
{
  using Node = vtkSCNXAcuvaneModuleNode;
  vtkNew<Node> node;
  EXPECT_EQ(node->GetPatientPosition(), Node::PPNA);

  vtkNew<vtkSCNXScalarVolumeNode> volume;
  node->SetPlanningVolumeNode(volume);
  // Blanks are dropped inside the text as well as at its ends.
  SetPatientPositionText(volume, " H F  S ");
  EXPECT_EQ(node->GetPatientPosition(), Node::HFS);
  // A text that names no position, or none at all, keeps the one read before.
  SetPatientPositionText(volume, "FFDL");
  EXPECT_EQ(node->GetPatientPosition(), Node::FFDL);
  SetPatientPositionText(volume, "hfs");
  EXPECT_EQ(node->GetPatientPosition(), Node::FFDL) << "DICOM's code strings are upper case";
  SetPatientPositionText(volume, nullptr);
  EXPECT_EQ(node->GetPatientPosition(), Node::FFDL);
}

TEST(SCNXAcuvaneModuleNode, PatientPositionReadsOnlyTheEightCodes)
{
  using Node = vtkSCNXAcuvaneModuleNode;
  const struct
  {
    const char* Text;
    Node::PatientPositionEnum Expected; // PPNA: not read, a fresh node keeps its PPNA
  } cases[] = {
    { "HFP", Node::HFP }, { "HFS", Node::HFS }, { "HFDR", Node::HFDR }, { "HFDL", Node::HFDL },
    { "FFDR", Node::FFDR }, { "FFDL", Node::FFDL }, { "FFP", Node::FFP }, { "FFS", Node::FFS },
    { "HFS ", Node::HFS },   // DICOM pads a value to an even length
    { "hfs", Node::PPNA },   // the code strings are upper case: no case folding
    { "Ffdl", Node::PPNA },
    { "HFSX", Node::PPNA },  // a code must be the whole text
    { "HF", Node::PPNA },
    { "", Node::PPNA },
  };
  for (const auto& c : cases)
  {
    // A fresh node for each text is needed, since a node that had read a position before would
    // keep it and hide a text that is not read.
    vtkNew<Node> node;
    vtkNew<vtkSCNXScalarVolumeNode> volume;
    SetPatientPositionText(volume, c.Text);
    node->SetPlanningVolumeNode(volume);
    EXPECT_EQ(node->GetPatientPosition(), c.Expected) << "\"" << c.Text << "\"";
  }
}

TEST(SCNXAcuvaneModuleNode, TablePosition)
{
  struct Case
  {
    const char* position;
    double tableAtScanner, tableAtOverlay;
    double expected;
  };
  // The slice offset changes its sign with the position and with the direction of the table's
  // move: HFS gives -5 when the overlay's reading is below the scanner's and +5 when it is above,
  // while FFS gives 10 + 40 - 100 + 5 = -45.
  const Case cases[] = {
    { "HFS", 100, 40, -55 }, // 10 + 40 - 100 - 5
    { "FFS", 100, 40, -45 },
    { "HFS", 40, 100, 75 },  // 10 + 100 - 40 + 5
  };
  for (const Case& c : cases)
  {
    vtkNew<vtkSCNXAcuvaneModuleNode> node;
    vtkNew<vtkSCNXScalarVolumeNode> volume;
    SetPatientPositionText(volume, c.position);
    node->SetPlanningVolumeNode(volume);
    // Called for its effect, not its result: it reads the position from the volume into the node
    // before the table position is asked for.
    node->GetPatientPosition();
    node->SetTableAtScanner(c.tableAtScanner);
    node->SetTableAtOverlay(c.tableAtOverlay);
    node->SetPatientAtScanner(10);
    node->SetCurrentSliceOffset(5);
    EXPECT_DOUBLE_EQ(node->GetCurrentTablePosition(), c.expected) << c.position;
  }
}
