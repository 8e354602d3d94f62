/*
 * Loads volumes from files with AddVolumeToScene and checks what that leaves in the scene, the
 * parameter node, the display node and the three slice views. The fixture links scene, application
 * logic, module logic and parameter node; tests write small NRRD files or a generated phantom into
 * a temporary folder and load them in a given role. AdjustSliceView works on the planning volume
 * held by the parameter node, so that volume has to be in place before the call. Errors of the
 * logic and messages to the application are recorded separately.
 */
#include "AcuvaneOperatorMessages.h"
#include "AcuvaneTestSupport.h"
#include "vtkAcuvaneModuleLogic.h"

#include "vtkAcuvanePhantomGenerator.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXSliceNode.h"
#include "vtkSCNXVolumeArchetypeStorageNode.h"

#include <itkMetaDataObject.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtksys/SystemTools.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using Node = vtkSCNXAcuvaneModuleNode;

// A host as the module sees it: scene, application logic with the three views, the module
// logic with its parameter node, a temporary folder, and the errors the logic reports.
class AcuvaneModuleLogicVolumes : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Without a folder the paths built from it would start at the file system's root, so the
    // set-up stops here.
    ASSERT_FALSE(this->Folder.empty());
    this->AppLogic->SetSCNXScene(this->Scene);
    this->Logic->SetApplicationLogic(this->AppLogic);
    this->Logic->SetAndObserveAcuvaneModuleNode(this->ParameterNode);
  }

  bool Reported(const std::string& text) const { return this->Errors.Reported(text); }

  // A 6 x 5 x 4 NRRD of shorts (value 10 i + 100 j + 1000 k) with the given LPS axis directions
  // (unit columns) and spacing (1, 2, 3) mm.
  std::string WriteNrrd(const std::string& name, const double directions[3][3])
  {
    const std::string path = this->Folder + "/" + name;
    // Binary mode keeps voxel bytes that happen to equal a line feed from being expanded on
    // Windows.
    std::ofstream out(path, std::ios::binary);
    const double spacing[3] = { 1, 2, 3 };
    out << "NRRD0004\ntype: short\ndimension: 3\nspace: left-posterior-superior\n"
        << "sizes: 6 5 4\nspace directions:";
    // Enough digits to carry the oblique directions through the text exactly; the tests compare
    // them to within 1e-9.
    out.precision(17);
    // Each vector is a unit direction times the spacing of its axis: the axial file gets (1,0,0)
    // (0,2,0) (0,0,3).
    for (int a = 0; a < 3; ++a)
      out << " (" << directions[a][0] * spacing[a] << "," << directions[a][1] * spacing[a] << ","
          << directions[a][2] * spacing[a] << ")";
    // The empty line after the origin ends the NRRD header; the voxels must follow it directly.
    out << "\nkinds: domain domain domain\nendian: little\nencoding: raw\n"
        << "space origin: (-5,7,-20)\n\n";
    // i runs fastest, as the order of the sizes 6 5 4 demands.
    for (int k = 0; k < 4; ++k)
      for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 6; ++i)
        {
          const int16_t v = static_cast<int16_t>(10 * i + 100 * j + 1000 * k);
          // Low byte first whatever the host's byte order, to match the header. The last voxel, 50
          // + 400 + 3000 = 3450, is 0x0D7A and is written as 7A 0D.
          const unsigned char bytes[2] = { static_cast<unsigned char>(v & 0xff),
            static_cast<unsigned char>((v >> 8) & 0xff) };
          out.write(reinterpret_cast<const char*>(bytes), 2);
        }
    return path;
  }

  std::string WriteAxialNrrd(const std::string& name)
  {
    // In LPS, i then runs to the left, j to the back and k towards the head.
    const double lps[3][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
    return this->WriteNrrd(name, lps);
  }

  // Writes the phantom into the test's folder; the folder of its data.
  std::string WritePhantom()
  {
    const std::string out = this->Folder + "/phantom";
    vtkNew<vtkAcuvanePhantomGenerator> generator;
    generator->SetOutputDirectory(out.c_str());
    // A failed write is recorded without stopping the test; the callers' ASSERT on the loaded
    // volume does that.
    EXPECT_EQ(generator->Write(), 1) << "writing the phantom into " << out;
    return out;
  }

  vtkSCNXSliceNode* SliceNode(const char* name)
  {
    return this->AppLogic->GetSliceLogic(name)->GetSliceNode();
  }

  AcuvaneTempDir Temp{ "acuvane-logic" };
  // Initialised from Temp, which therefore has to be declared first; in the same way Errors needs
  // Logic, and App needs Messages.
  const std::string Folder = this->Temp.Path;
  vtkNew<vtkSCNXScene> Scene;
  vtkNew<vtkLumoraApplicationLogic> AppLogic;
  vtkNew<vtkAcuvaneModuleLogic> Logic;
  vtkNew<Node> ParameterNode;
  AcuvaneErrorRecorder Errors{ this->Logic };
  AcuvaneOperatorMessages Messages;
  vtkLumoraApplication* const App = this->Messages.App;
};

// Columns 0, 1 and 2 of a slice matrix are the view's x axis, y axis and normal. The fourth row is
// not compared.
void ExpectColumn(vtkMatrix4x4* m, int column, const double expected[3], const char* what)
{
  for (int r = 0; r < 3; ++r)
    EXPECT_NEAR(m->GetElement(r, column), expected[r], 1e-9)
      << what << ": row " << r << " of column " << column;
}
}

TEST_F(AcuvaneModuleLogicVolumes, EachRoleIsRecordedInTheParameterNode)
{
  struct Case
  {
    int Type;
    const char* Record; // null: no record
    bool Planning;
    bool Validation;
  };
  // 7 is none of the roles: such a volume still loads, but is reported and gets no record. A
  // generic volume is recorded as "Other" without becoming the planning or validation volume.
  const Case cases[] = { { Node::VOL_GENERIC, "Other", false, false },
    { Node::VOL_CALIBRATE_PLAN, "Planning", true, false },
    { Node::VOL_VALIDATION, "Validation", false, true }, { 7, nullptr, false, false } };
  for (const Case& c : cases)
  {
    // New objects for each case make the counts below exact: three nodes and at most one record,
    // with nothing left from the role before.
    vtkNew<vtkSCNXScene> scene;
    vtkNew<vtkAcuvaneModuleLogic> logic;
    vtkNew<Node> node;
    logic->SetSCNXScene(scene);
    logic->SetAndObserveAcuvaneModuleNode(node);
    // The recorder was set on the fixture's logic, but this case reports through its own.
    this->Errors.Observe(logic);
    this->Errors.Clear();
    const std::string path = this->WriteAxialNrrd("role " + std::to_string(c.Type) + ".nrrd");

    vtkSCNXScalarVolumeNode* volume = logic->AddVolumeToScene(
      this->App, path.c_str(), static_cast<Node::VolumeType>(c.Type));
    ASSERT_NE(volume, nullptr) << "role " << c.Type;
    EXPECT_EQ(scene->GetNumberOfNodes(), 3);
    EXPECT_TRUE(scene->IsNodePresent(volume));
    EXPECT_EQ(std::string(volume->GetName()), "role " + std::to_string(c.Type) + ".nrrd");
    EXPECT_NE(volume->GetImageData(), nullptr);
    auto* storage = vtkSCNXVolumeArchetypeStorageNode::SafeDownCast(volume->GetStorageNode());
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(std::string(storage->GetFileName()), path);

    // Comparing two truth values covers both directions: the role's own volume must be set and the
    // other role's must not.
    EXPECT_EQ(node->GetPlanningVolumeNode() == volume, c.Planning) << "role " << c.Type;
    EXPECT_EQ(node->GetValidationVolumeNode() == volume, c.Validation) << "role " << c.Type;
    if (c.Planning)
    {
      EXPECT_STREQ(node->GetPlanningVolumeRef(), volume->GetID());
    }
    if (c.Validation)
    {
      EXPECT_STREQ(node->GetValidationVolumeRef(), volume->GetID());
    }
    const auto& records = node->GetVolumeInformationList();
    if (c.Record)
    {
      ASSERT_EQ(records.size(), 1u) << "role " << c.Type;
      EXPECT_EQ(records[0].Type, c.Record);
      EXPECT_EQ(records[0].DiskLocation, path);
      // Loading records a volume without making it the active one.
      EXPECT_FALSE(records[0].Active);
      EXPECT_EQ(records[0].VolumeNode, volume);
      EXPECT_TRUE(this->Errors.Messages.empty()) << this->Errors.All();
    }
    else
    {
      EXPECT_TRUE(records.empty());
      EXPECT_EQ(node->GetPlanningVolumeRef(), nullptr);
      EXPECT_TRUE(this->Reported("AddVolumeToScene: unknown volume type: 7"));
    }
  }
}

TEST_F(AcuvaneModuleLogicVolumes, AFileThatCannotBeReadAddsNothing)
{
  // Blanks, brackets and a dollar sign have a meaning in Tcl scripts; the message has to show the
  // path unchanged.
  const std::string path = this->Folder + "/notes [draft] $HOME.txt";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // load.
  std::ofstream(path) << "not an image\n";
  const int nodes = this->Scene->GetNumberOfNodes();
  const int saved = this->Scene->GetNumberOfSavedStates();

  EXPECT_EQ(this->Logic->AddVolumeToScene(this->App, path.c_str(), Node::VOL_CALIBRATE_PLAN),
    nullptr);
  EXPECT_TRUE(this->Reported("AddArchetypeVolume: can't read this kind of file: " + path));
  // The second message shows that the window and level step is still reached with a null volume
  // after a failed read.
  EXPECT_TRUE(this->Reported("Invalid volumeNode in SetAutoScaleScalarVolume"));
  EXPECT_EQ(this->Scene->GetNumberOfNodes(), nodes);
  EXPECT_EQ(this->Scene->GetNumberOfSavedStates(), saved);
  EXPECT_EQ(this->ParameterNode->GetPlanningVolumeNode(), nullptr);
  EXPECT_TRUE(this->ParameterNode->GetVolumeInformationList().empty());

  this->Errors.Clear();
  EXPECT_EQ(this->Logic->AddVolumeToScene(this->App, nullptr, Node::VOL_GENERIC), nullptr);
  EXPECT_TRUE(this->Reported("AddVolumeToScene: invalid filename"));
  // A null name is refused before any reading, so none of the later steps adds a message.
  EXPECT_EQ(this->Errors.Messages.size(), 1u);
  EXPECT_EQ(this->Scene->GetNumberOfNodes(), nodes);

  this->Errors.Clear();
  const std::string missing = this->Folder + "/missing.nrrd";
  EXPECT_EQ(this->Logic->AddVolumeToScene(this->App, missing.c_str(), Node::VOL_GENERIC), nullptr);
  EXPECT_TRUE(this->Reported("AddArchetypeVolume: can't read this kind of file: " + missing));
  EXPECT_EQ(this->Scene->GetNumberOfNodes(), nodes);

  // Taken for a volume, but its voxels are not all there: it reads as none and takes no role.
  this->Errors.Clear();
  const std::string cut = this->Folder + "/cut short.nrrd";
  // The header promises 4 x 4 x 4 shorts, 128 bytes, but four follow. The file is thus accepted by
  // its header and fails later, with a different message from that for an unknown kind.
  std::ofstream(cut) << "NRRD0004\ntype: short\ndimension: 3\nsizes: 4 4 4\nencoding: raw\n"
                        "endian: little\n\n0123";
  for (Node::VolumeType role : { Node::VOL_CALIBRATE_PLAN, Node::VOL_VALIDATION })
  {
    EXPECT_EQ(this->Logic->AddVolumeToScene(this->App, cut.c_str(), role), nullptr);
  }
  EXPECT_TRUE(this->Reported("AddArchetypeVolume: could not read " + cut));
  EXPECT_EQ(this->ParameterNode->GetPlanningVolumeNode(), nullptr);
  EXPECT_EQ(this->ParameterNode->GetValidationVolumeNode(), nullptr);
  EXPECT_TRUE(this->ParameterNode->GetVolumeInformationList().empty());
}

TEST_F(AcuvaneModuleLogicVolumes, WindowAndLevelAreComputedOnceThenFrozen)
{
  const std::string path = this->WriteAxialNrrd("levels.nrrd");
  vtkSCNXScalarVolumeNode* volume =
    this->Logic->AddVolumeToScene(this->App, path.c_str(), Node::VOL_GENERIC);
  ASSERT_NE(volume, nullptr);
  vtkSCNXScalarVolumeDisplayNode* display = volume->GetScalarVolumeDisplayNode();
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->GetAutoWindowLevel(), 0);
  EXPECT_EQ(display->GetAutoThreshold(), 0);
  EXPECT_EQ(display->GetApplyThreshold(), 0);
  EXPECT_EQ(display->GetInterpolate(), 1);
  EXPECT_NE(display->GetColorNodeID(), nullptr);
  // Events of the display node must be enabled again after the load, or its observers would miss
  // later changes.
  EXPECT_EQ(display->GetDisableModifiedEvent(), 0);
  // The data run from 0 to 3450: the computed window lies inside that range, not at the
  // display node's defaults (256, 128).
  const double window = display->GetWindow();
  const double level = display->GetLevel();
  EXPECT_GT(window, 256.0);
  EXPECT_LE(window, 3450.0);
  EXPECT_GT(level, 128.0);
  EXPECT_LT(level, 3450.0);

  // New voxels do not move a frozen window.
  volume->GetImageData()->GetPointData()->GetScalars()->Fill(5.0);
  // Asks for new levels directly. With every voxel at 5 an automatic window would have to change,
  // so equal values show that the switch set to 0 above holds.
  volume->CalculateAutoLevels(nullptr, nullptr);
  EXPECT_EQ(display->GetWindow(), window);
  EXPECT_EQ(display->GetLevel(), level);
}

TEST_F(AcuvaneModuleLogicVolumes, SliceViewsLineUpWithAnObliqueVolume)
{
  // Axes turned by 25 degrees about S and 10 about the new R: nearest to axial, not equal.
  const double c25 = std::cos(25.0 * M_PI / 180.0), s25 = std::sin(25.0 * M_PI / 180.0);
  const double c10 = std::cos(10.0 * M_PI / 180.0), s10 = std::sin(10.0 * M_PI / 180.0);
  // Row a is the direction of voxel axis a. The rows are unit vectors at right angles, the third
  // being the cross product of the first two: about (0.91, 0.42, 0), (-0.42, 0.89, 0.17) and
  // (0.07, -0.16, 0.98).
  const double lps[3][3] = { { c25, s25, 0 }, { -s25 * c10, c25 * c10, s10 },
    { s25 * s10, -c25 * s10, c10 } };
  const std::string path = this->WriteNrrd("oblique.nrrd", lps);
  vtkSCNXScalarVolumeNode* volume =
    this->Logic->AddVolumeToScene(this->App, path.c_str(), Node::VOL_CALIBRATE_PLAN);
  ASSERT_NE(volume, nullptr);

  // Directions of i, j and k in RAS: LPS with L and P negated.
  double axis[3][3];
  for (int a = 0; a < 3; ++a)
  {
    axis[a][0] = -lps[a][0];
    axis[a][1] = -lps[a][1];
    axis[a][2] = lps[a][2];
  }
  double minusAxis[3][3];
  for (int a = 0; a < 3; ++a)
    for (int r = 0; r < 3; ++r)
      minusAxis[a][r] = -axis[a][r];
  // The file's i and j run towards L and P, so the volume's -i and -j are the R and A views'
  // axes: each view's x, y and normal follow the volume's rows, columns and slices.
  vtkMatrix4x4* red = this->SliceNode("Red")->GetSliceToRAS();
  ExpectColumn(red, 0, axis[0], "Red x");
  // In RAS, j is about (0.42, -0.89, 0.17) and points mostly to the back; the view's y axis points
  // to the front, hence the minus sign.
  ExpectColumn(red, 1, minusAxis[1], "Red y");
  ExpectColumn(red, 2, axis[2], "Red normal");
  vtkMatrix4x4* yellow = this->SliceNode("Yellow")->GetSliceToRAS();
  ExpectColumn(yellow, 0, axis[1], "Yellow x");
  ExpectColumn(yellow, 1, axis[2], "Yellow y");
  ExpectColumn(yellow, 2, minusAxis[0], "Yellow normal");
  vtkMatrix4x4* green = this->SliceNode("Green")->GetSliceToRAS();
  ExpectColumn(green, 0, axis[0], "Green x");
  ExpectColumn(green, 1, axis[2], "Green y");
  ExpectColumn(green, 2, minusAxis[1], "Green normal");
  for (const char* name : { "Red", "Yellow", "Green" })
  {
    vtkSCNXSliceNode* slice = this->SliceNode(name);
    EXPECT_STREQ(slice->GetOrientationString(), "Reformat") << name;
    // The views are turned, not moved: the translation stays zero although the volume's origin
    // does not lie at zero.
    for (int r = 0; r < 3; ++r)
      EXPECT_EQ(slice->GetSliceToRAS()->GetElement(r, 3), 0.0) << name;
    // XYToRAS follows the new plane.
    EXPECT_NEAR(slice->GetXYToRAS()->GetElement(0, 2), slice->GetSliceToRAS()->GetElement(0, 2),
      1e-12)
      << name;
  }
}

TEST_F(AcuvaneModuleLogicVolumes, AStandardAxialVolumeGivesTheStandardViews)
{
  const std::string path = this->WriteAxialNrrd("axial.nrrd");
  ASSERT_NE(this->Logic->AddVolumeToScene(this->App, path.c_str(), Node::VOL_GENERIC), nullptr);
  struct Case
  {
    const char* Name;
    double X[3], Y[3], Normal[3];
  };
  // The voxel axes in RAS are i = (-1,0,0), j = (0,-1,0) and k = (0,0,1), so Red gets i, -j and k.
  // A normal cannot be derived as x cross y: for Red that product is (0,0,-1) while the normal is
  // (0,0,1), whereas for Green the two agree.
  const Case cases[] = { { "Red", { -1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } },
    { "Yellow", { 0, -1, 0 }, { 0, 0, 1 }, { 1, 0, 0 } },
    { "Green", { -1, 0, 0 }, { 0, 0, 1 }, { 0, 1, 0 } } };
  for (const Case& c : cases)
  {
    vtkMatrix4x4* m = this->SliceNode(c.Name)->GetSliceToRAS();
    ExpectColumn(m, 0, c.X, c.Name);
    ExpectColumn(m, 1, c.Y, c.Name);
    ExpectColumn(m, 2, c.Normal, c.Name);
  }
}

TEST_F(AcuvaneModuleLogicVolumes, ThePhantomLoadsAsPlanningVolumeHeadFirstSupine)
{
  const std::string data = this->WritePhantom();
  const std::string series = data + "/planning/dicom";
  // The path is a folder here: the whole DICOM series has to come in as one volume, 133 slices
  // deep.
  vtkSCNXScalarVolumeNode* volume =
    this->Logic->AddVolumeToScene(this->App, series.c_str(), Node::VOL_CALIBRATE_PLAN);
  ASSERT_NE(volume, nullptr);
  ASSERT_NE(volume->GetImageData(), nullptr);
  int dims[3];
  volume->GetImageData()->GetDimensions(dims);
  EXPECT_EQ(dims[0], 256);
  EXPECT_EQ(dims[1], 256);
  EXPECT_EQ(dims[2], 133);
  EXPECT_EQ(this->ParameterNode->GetPlanningVolumeNode(), volume);
  EXPECT_STREQ(this->ParameterNode->GetPlanningVolumeRef(), volume->GetID());
  EXPECT_EQ(this->ParameterNode->GetPatientPosition(), Node::HFS);
  // At its files' window and level (centre 40, width 400), frozen.
  vtkSCNXScalarVolumeDisplayNode* display = volume->GetScalarVolumeDisplayNode();
  // Values supplied by the files take precedence over computed ones.
  EXPECT_EQ(display->GetWindow(), 400.0);
  EXPECT_EQ(display->GetLevel(), 40.0);
  EXPECT_EQ(display->GetAutoWindowLevel(), 0);
}

TEST_F(AcuvaneModuleLogicVolumes, AdjustSliceViewTurnsTheRedViewToEachPatientPosition)
{
  const std::string data = this->WritePhantom();
  vtkSCNXScalarVolumeNode* volume = this->Logic->AddVolumeToScene(
    this->App, (data + "/planning.nrrd").c_str(), Node::VOL_CALIBRATE_PLAN);
  ASSERT_NE(volume, nullptr);

  // The middle slice k = 66 of 133 lies at the RAS height of voxel (0, 0, 66).
  vtkNew<vtkMatrix4x4> ijkToRAS;
  volume->GetIJKToRASMatrix(ijkToRAS);
  // Slices count from 0, so (133 - 1) / 2 = 66 has 66 slices on either side. The trailing 1 makes
  // the matrix apply its translation.
  const double middle[4] = { 0, 0, 66, 1 };
  double ras[4];
  ijkToRAS->MultiplyPoint(middle, ras);
  EXPECT_NEAR(ras[2], -90.0, 1e-9);

  struct Case
  {
    const char* Attribute; // as stored by a scanner, padded
    Node::PatientPositionEnum Position;
    double Block[4]; // M[0][0], M[0][1], M[1][0], M[1][1]
  };
  // DICOM pads text to an even length, so three-letter positions carry a blank that the lookup
  // must ignore. Each feet-first block is the head-first block of the same posture with its first
  // column negated: HFS has the column (-1, 0), FFS has (1, 0).
  const Case cases[] = {
    { "HFP ", Node::HFP, { 1, 0, 0, -1 } },
    { "HFS ", Node::HFS, { -1, 0, 0, 1 } },
    { "HFDR", Node::HFDR, { 0, -1, -1, 0 } },
    { "HFDL", Node::HFDL, { 0, 1, 1, 0 } },
    { "FFDR", Node::FFDR, { 0, -1, 1, 0 } },
    { "FFDL", Node::FFDL, { 0, 1, -1, 0 } },
    { "FFP ", Node::FFP, { -1, 0, 0, -1 } },
    { "FFS ", Node::FFS, { 1, 0, 0, 1 } },
  };
  vtkSCNXSliceNode* red = this->SliceNode("Red");
  for (const Case& c : cases)
  {
    itk::MetaDataDictionary dictionary;
    // 0018|5100 is the DICOM tag for Patient Position. Replacing the dictionary lets one loaded
    // volume stand for all eight positions.
    itk::EncapsulateMetaData<std::string>(dictionary, "0018|5100", c.Attribute);
    volume->SetMetaDataDictionary(dictionary);
    // Something else in the view before: it must be replaced, and reported first.
    vtkNew<vtkMatrix4x4> before;
    // 123.25 serves as a mark: it must be gone from the view afterwards and must appear in the
    // logged text, which proves that the old matrix was printed.
    before->SetElement(0, 3, 123.25);
    red->SetSliceToRAS(before);
    // Cleared for each position, so that exactly one message per call can be demanded below.
    this->App->ClearMessages();

    this->Logic->AdjustSliceView();
    // The call also refreshes the position held by the parameter node, which still has the value
    // of the previous case.
    EXPECT_EQ(this->ParameterNode->GetPatientPosition(), c.Position) << c.Attribute;
    vtkMatrix4x4* m = red->GetSliceToRAS();
    EXPECT_NEAR(m->GetElement(0, 0), c.Block[0], 1e-12) << c.Attribute;
    EXPECT_NEAR(m->GetElement(0, 1), c.Block[1], 1e-12) << c.Attribute;
    EXPECT_NEAR(m->GetElement(1, 0), c.Block[2], 1e-12) << c.Attribute;
    EXPECT_NEAR(m->GetElement(1, 1), c.Block[3], 1e-12) << c.Attribute;
    EXPECT_EQ(m->GetElement(2, 2), 1.0) << c.Attribute;
    // The plane moves along the body axis to the middle slice, -90, and its other two translations
    // return to 0.
    EXPECT_NEAR(m->GetElement(2, 3), ras[2], 1e-9) << c.Attribute;
    EXPECT_EQ(m->GetElement(0, 3), 0.0) << c.Attribute;
    EXPECT_EQ(m->GetElement(1, 3), 0.0) << c.Attribute;
    EXPECT_NEAR(red->GetSliceOffset(), ras[2], 1e-9);

    // The printed matrix goes to the log, not to the operator's status line.
    ASSERT_EQ(this->App->GetNumberOfMessages(), 1) << c.Attribute;
    EXPECT_EQ(this->App->GetNthMessage(0).Kind, vtkLumoraApplication::Detail);
    EXPECT_NE(this->App->GetNthMessage(0).Text.find("123.25"), std::string::npos)
      << this->App->GetNthMessage(0).Text;
  }
}

TEST_F(AcuvaneModuleLogicVolumes, AdjustSliceViewNeedsAPlanningVolumeWithData)
{
  vtkSCNXSliceNode* red = this->SliceNode("Red");
  // The modification time catches even a write of identical values, which a comparison of matrices
  // would miss.
  const unsigned long before = red->GetMTime();
  this->Logic->AdjustSliceView();

  // A planning volume without image data has no middle slice, so it counts as none.
  vtkNew<vtkSCNXScalarVolumeNode> empty;
  this->ParameterNode->SetPlanningVolumeNode(empty);
  this->Logic->AdjustSliceView();

  vtkNew<vtkAcuvaneModuleLogic> withoutNode;
  // With the application logic set, the views are within reach and the parameter node is the one
  // thing lacking.
  withoutNode->SetApplicationLogic(this->AppLogic);
  withoutNode->AdjustSliceView();
  EXPECT_EQ(red->GetMTime(), before);
  EXPECT_EQ(this->App->GetNumberOfMessages(), 0);
}

TEST_F(AcuvaneModuleLogicVolumes, WithoutParameterNodeTheVolumeStillLoads)
{
  this->Logic->SetAndObserveAcuvaneModuleNode(nullptr);
  const std::string path = this->WriteAxialNrrd("plain.nrrd");
  vtkSCNXScalarVolumeNode* volume =
    this->Logic->AddVolumeToScene(this->App, path.c_str(), Node::VOL_CALIBRATE_PLAN);
  ASSERT_NE(volume, nullptr);
  // The lost role is reported, not treated as a failure: the caller still gets the volume, and the
  // message names the file without its folder.
  EXPECT_TRUE(this->Reported("AddVolumeToScene: no parameter node; plain.nrrd has no role"));
}

TEST_F(AcuvaneModuleLogicVolumes, ReadingProgressReachesTheLogicsObservers)
{
  const std::string path = this->WriteAxialNrrd("progress.nrrd");
  // Listens on the logic, not on a reader, so the count rises when the logic passes progress on.
  // How many events arrive is left open; one is enough.
  AcuvaneEventCounter progress(this->Logic, vtkCommand::ProgressEvent);
  ASSERT_NE(this->Logic->AddVolumeToScene(this->App, path.c_str(), Node::VOL_GENERIC), nullptr);
  EXPECT_GT(progress.Count, 0);
}
