// ITK before anything that may pull in X11 headers.
#include <itkMetaDataObject.h>

#include "AcuvaneTestSupport.h"
#include "vtkAcuvaneKeyValueFile.h"
#include "vtkBuildVersion.h"
#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXVolumeArchetypeStorageNode.h"

#include <vtkNew.h>
#include <vtkObjectFactory.h>

#include <gtest/gtest.h>

#include <fstream>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include <cmath>

namespace
{
// The calibration part as a new node writes it. It is compared as one text, so the order of the
// lines, the leading blank and the blank after each number of a list are part of the format.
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

// The study entries of a node that has none: each key is still written, with an empty value.
const char* const EmptyStudyLines =
  " ValidateShaftPoints=\"\"\n"
  " LateralError=\"\"\n"
  " AlongPathError=\"\"\n"
  " AngleError3D=\"\"\n"
  " NeedleBend=\"\"\n"
  " Operator=\"\"\n"
  " Condition=\"\"\n"
  " Target=\"\"\n"
  " Passes=\"\"\n"
  " ControlScans=\"\"\n"
  " Outcome=\"\"\n"
  " Note=\"\"\n";

// The last line of both files: the version of the build that wrote them.
std::string VersionLine()
{
  // Asked of the build at run time, so the expected texts hold for whatever version is being
  // tested.
  return " AcuvaneVersion=\"" + vtkBuildVersion::GetDescription() + "\"\n";
}

// Each value here differs from a new node's, the two flips included, so a field that a load fails
// to set shows up as the default.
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

// A volume in a scene as a load leaves it: the series attributes of its header, padded as DICOM
// pads them (null: not in the header), and the file its storage node read.
vtkSCNXScalarVolumeNode* AddVolume(
  vtkSCNXScene* scene, const char* uid, const char* description, const char* file)
{
  vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
  storage->SetFileName(file);
  // The storage node goes into the scene before its ID is asked for below, since the volume refers
  // to it by that ID only.
  scene->AddNode(storage);
  vtkNew<vtkSCNXScalarVolumeNode> volume;
  itk::MetaDataDictionary header;
  if (uid)
  {
    // A null text never reaches this call, because a std::string cannot be made from a null
    // pointer; the attribute is then simply not in the header.
    itk::EncapsulateMetaData<std::string>(header, "0020|000e", uid);
  }
  if (description)
  {
    itk::EncapsulateMetaData<std::string>(header, "0008|103e", description);
  }
  volume->SetMetaDataDictionary(header);
  scene->AddNode(volume);
  volume->SetAndObserveStorageNodeID(storage->GetID());
  // The local reference ends with this function, so the pointer is good only as long as the scene
  // lives. The tests therefore declare the scene before the nodes that use its volumes.
  return volume; // the scene holds it
}

std::string RemoveLine(const std::string& text, const std::string& key)
{
  std::istringstream in(text);
  std::string line, kept;
  while (std::getline(in, line))
  {
    // The blank in front and the '=' behind make the whole key match at the start of the line:
    // removing Target leaves ValidateTargetPoint and TargetPointError alone. Every line with the
    // key goes, not just the first.
    if (line.find(" " + key + "=") != 0)
    {
      // getline has taken the line break off, so it is put back for each line that is kept.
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
  EXPECT_EQ(out.str(), NewNodeCalibration + VersionLine());
}

TEST(SCNXAcuvaneModuleNodeFiles, CalibrationRoundTrip)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> source;
  SetCalibration(source);
  // This replaces the 1.5 from SetCalibration with more digits than the file keeps: the stream
  // writes six significant ones, 1.23457.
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
  // One required line is taken out; the others stay as they were written.
  std::istringstream file(RemoveLine(out.str(), "HardwareIndex"));

  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  // A missing key makes the load return false, but the entries that are there have been set by
  // then. After a failure from a stream the node may hold a mixture, so the caller must look at
  // the return value.
  EXPECT_FALSE(node->LoadCalibration(file));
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
  // The two keys under test are taken out of the base, so each case brings its own lines for them.
  // They must be there in some form, since a missing key would make the load fail.
  const std::string base = RemoveLine(
    RemoveLine(NewNodeCalibration, "TableAtScanner"), "SecondMonitorTranslation");
  // The node starts with 5 and (7, 7), so those numbers in the expected values mean that nothing
  // was read. A list of "8" sets the first number and leaves the second at 7, and "3 x" stops
  // after the 3.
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
    // The key starts at the line's second character, whatever the first is.
    { "tab-indented lines",
      "\tTableAtScanner=\"12\"\n\tSecondMonitorTranslation=\"1 2 \"\n" + base, 12, { 1, 2 } },
    { "any first character; without indentation the key loses its first letter",
      "TableAtScanner=\"77\"\nxTableAtScanner=\"13\"\n#SecondMonitorTranslation=\"3 4 \"\n" + base,
      13, { 3, 4 } },
  };
  // The base stands behind the lines of each case, and it has neither key, so only the case's own
  // lines decide the result.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    vtkNew<vtkSCNXAcuvaneModuleNode> node;
    node->SetTableAtScanner(5);
    node->SetSecondMonitorTranslation(7, 7);
    std::istringstream file(c.file);
    // Even a value that is no number lets this load return true: it is the presence of the key
    // that counts here.
    EXPECT_TRUE(node->LoadCalibration(file));
    EXPECT_DOUBLE_EQ(node->GetTableAtScanner(), c.tableAtScanner);
    EXPECT_DOUBLE_EQ(node->GetSecondMonitorTranslation()[0], c.translation[0]);
    EXPECT_DOUBLE_EQ(node->GetSecondMonitorTranslation()[1], c.translation[1]);
  }
}

namespace
{
// A node whose calibration part is its own: the experiment must go through it.
class OwnCalibrationNode : public vtkSCNXAcuvaneModuleNode
{
public:
  // vtkNew creates its object through the class's own static New, so the subclass needs one; the
  // macro below defines it. With the inherited New the overrides would not be reached.
  static OwnCalibrationNode* New();
  void SaveClibration(ostream& of) override { of << " Own=\"calibration\"\n"; }
  bool LoadCalibration(istream&) override
  {
    // Takes nothing from the stream and only counts the call, so the test can tell that
    // LoadExperiment came through here.
    ++this->CalibrationsLoaded;
    return true;
  }
  int CalibrationsLoaded = 0;
};
vtkStandardNewMacro(OwnCalibrationNode);
}

TEST(SCNXAcuvaneModuleNodeFiles, TheExperimentGoesThroughTheVirtualCalibration)
{
  vtkNew<OwnCalibrationNode> node;
  node->SetTableAtScanner(3);
  std::ostringstream out;
  node->SaveExperiment(out);
  // rfind with position 0 looks at the start of the text only, so this says that the calibration
  // part comes first in the file.
  EXPECT_EQ(out.str().rfind(" Own=\"calibration\"\n", 0), 0u) << out.str();
  // The base class's calibration lines must be absent as well, or the override would have been
  // called in addition to them and not in their place.
  EXPECT_EQ(out.str().find(" TableAtScanner="), std::string::npos) << out.str();

  std::istringstream in(out.str());
  // The text holds no calibration entries that the base class knows, and the experiment still
  // loads, because that part is left to the override.
  EXPECT_TRUE(node->LoadExperiment(in));
  EXPECT_EQ(node->CalibrationsLoaded, 1);
}

TEST(SCNXAcuvaneModuleNodeFiles, UnreadableStreamChangesNothing)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  node->SetTableAtScanner(3);
  // Opening a file that does not exist leaves the stream in a failed state, and that is how the
  // load sees it.
  std::ifstream missing("/nonexistent/calibration.xml");
  EXPECT_FALSE(node->LoadCalibration(missing));
  EXPECT_FALSE(node->LoadExperiment(missing));
  EXPECT_DOUBLE_EQ(node->GetTableAtScanner(), 3);
}

namespace
{
// The 19 fields of an experiment file (its calibration part, then its own), each by its key.
using ExperimentFields = std::map<std::string, std::vector<double>>;
// Ten calibration fields and nine of the experiment's own, keyed as in the file so that a test can
// swap one by name. The values are compared exactly, which works only for numbers that six
// significant digits can hold.
ExperimentFields Experiment(vtkSCNXAcuvaneModuleNode* node)
{
  // The getters return pointers to the node's arrays; copying the numbers out makes the map a
  // snapshot that later changes to the node do not touch.
  const auto two = [](const double* v) { return std::vector<double>(v, v + 2); };
  const auto three = [](const double* v) { return std::vector<double>(v, v + 3); };
  return {
    { "SecondMonitorRotation", { node->GetSecondMonitorRotation() } },
    { "SecondMonitorRotationCenter", two(node->GetSecondMonitorRotationCenter()) },
    { "SecondMonitorTranslation", two(node->GetSecondMonitorTranslation()) },
    { "SecondMonitorHorizontalFlip", { double(node->GetSecondMonitorHorizontalFlip()) } },
    { "SecondMonitorVerticalFlip", { double(node->GetSecondMonitorVerticalFlip()) } },
    { "TableAtScanner", { node->GetTableAtScanner() } },
    { "TableAtOverlay", { node->GetTableAtOverlay() } },
    { "PatientAtScanner", { node->GetPatientAtScanner() } },
    { "CurrentSliceOffset", { node->GetCurrentSliceOffset() } },
    { "HardwareIndex", { double(node->GetHardwareIndex()) } },
    { "PlanEntryPoint", three(node->GetPlanEntryPoint()) },
    { "PlanTargetPoint", three(node->GetPlanTargetPoint()) },
    { "TiltAngle", { node->GetTiltAngle() } },
    { "ValidateEntryPoint", three(node->GetValidateEntryPoint()) },
    { "ValidateTargetPoint", three(node->GetValidateTargetPoint()) },
    { "TimeOnCalibrateStep", { node->GetTimeOnCalibrateStep() } },
    { "TimeOnPlanStep", { node->GetTimeOnPlanStep() } },
    { "TimeOnInsertStep", { node->GetTimeOnInsertStep() } },
    { "TimeOnValidateStep", { node->GetTimeOnValidateStep() } },
  };
}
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
  // This is not among the 19 fields, as older files lack it, so it is checked by itself below.
  source->SetBreathHoldInGateFraction(0.128);
  std::ostringstream out;
  source->SaveExperiment(out);

  // Without its HardwareIndex line the calibration part is incomplete; the experiment still is.
  std::istringstream file(RemoveLine(out.str(), "HardwareIndex"));
  std::string skipped;
  // Reading to the end leaves the end-of-file and fail flags set. The load has to clear them and
  // go back to the start on its own, or it would find no entry at all.
  while (std::getline(file, skipped))
  {
  }
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  // An incomplete calibration part does not fail the experiment, whereas a missing entry of the
  // experiment's own does, as the TimeOnPlanStep case below shows.
  EXPECT_TRUE(node->LoadExperiment(file));
  // Every field as the source has it, but the missing one, which keeps a new node's value.
  vtkNew<vtkSCNXAcuvaneModuleNode> fresh;
  ExperimentFields expected = Experiment(source);
  expected["HardwareIndex"] = Experiment(fresh)["HardwareIndex"];
  // The source has index 2 and a new node 0. If the two were equal, the comparison after this
  // could not tell a kept value from a loaded one.
  ASSERT_NE(expected["HardwareIndex"], Experiment(source)["HardwareIndex"]);
  EXPECT_EQ(Experiment(node), expected);
  EXPECT_DOUBLE_EQ(node->GetTableAtOverlay(), 40);
  EXPECT_DOUBLE_EQ(node->GetPlanTargetPoint()[1], 5.5);
  EXPECT_DOUBLE_EQ(node->GetTiltAngle(), 12);
  EXPECT_DOUBLE_EQ(node->GetValidateEntryPoint()[0], 1.5);
  EXPECT_DOUBLE_EQ(node->GetValidateTargetPoint()[2], 6.25);
  EXPECT_DOUBLE_EQ(node->GetTimeOnCalibrateStep(), 61);
  EXPECT_DOUBLE_EQ(node->GetTimeOnValidateStep(), 64);
  EXPECT_DOUBLE_EQ(node->GetBreathHoldInGateFraction(), 0.128);

  // The whole file, read into a node of other values: all 19 fields come back.
  std::istringstream whole(out.str());
  vtkNew<vtkSCNXAcuvaneModuleNode> other;
  // Index 1 and the flip on are neither the source's values, 2 and off, nor both a new node's, so
  // the load has to overwrite them.
  other->SetHardwareIndex(1);
  other->SetSecondMonitorHorizontalFlip(true);
  ASSERT_TRUE(other->LoadExperiment(whole));
  EXPECT_EQ(Experiment(other), Experiment(source));

  // The time entries are required: without this one the load returns false.
  std::istringstream withoutTimes(RemoveLine(out.str(), "TimeOnPlanStep"));
  EXPECT_FALSE(node->LoadExperiment(withoutTimes));
  // An experiment from before the gate reads whole, its fraction left as it was.
  vtkNew<vtkSCNXAcuvaneModuleNode> older;
  std::istringstream withoutGate(RemoveLine(out.str(), "BreathHoldInGateFraction"));
  EXPECT_TRUE(older->LoadExperiment(withoutGate));
  // A new node holds -1, the mark for no gate measured, and a file without the key leaves it
  // there.
  EXPECT_DOUBLE_EQ(older->GetBreathHoldInGateFraction(), -1.0);
}

TEST(SCNXAcuvaneModuleNodeFiles, ValidationRecord)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> source;
  source->SetPlanEntryPoint(0, 0, 0);
  source->SetValidateEntryPoint(3, 4, 0);
  source->SetValidateTargetPoint(1, 2.5, -3);
  std::ostringstream out;
  // The two errors are derived while writing, against a plan whose entry and target are both the
  // origin: the target's is sqrt(1 + 6.25 + 9) = 4.03113. Unlike the calibration lines, these have
  // a blank behind the closing quote.
  vtkAcuvaneKeyValueFile::WriteValidationRecord(out, source);
  EXPECT_EQ(out.str(),
    " ValidateEntryPoint=\"3 4 0 \" \n"
    " ValidateTargetPoint=\"1 2.5 -3 \" \n"
    " EntryPointError=\"5 \" \n"     // distance from the planned entry (origin)
    " TargetPointError=\"4.03113 \" \n");

  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  // A second entry line with four numbers follows the good one. A point needs exactly three, so
  // the line must not disturb the 3 4 0 read before.
  std::istringstream in(out.str() + " ValidateEntryPoint=\"9 9 9 9 \" \n");
  vtkAcuvaneKeyValueFile::ReadValidationRecord(in, node);
  EXPECT_DOUBLE_EQ(node->GetValidateEntryPoint()[0], 3); // four numbers: ignored
  EXPECT_DOUBLE_EQ(node->GetValidateTargetPoint()[1], 2.5);
}

TEST(SCNXAcuvaneModuleNodeFiles, ExperimentLinesEndWithTheSeriesOfBothVolumes)
{
  vtkNew<vtkSCNXScene> scene;
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  node->SetPlanningVolumeNode(AddVolume(scene, std::string("1.2.840.5\0", 10).c_str(),
    "Abdomen 5mm ", "/data/ct/abdomen"));
  // This volume has neither attribute in its header; its two keys are written with empty values
  // and its file is the only thing that names it.
  node->SetValidationVolumeNode(AddVolume(scene, nullptr, nullptr, "/data/needle.nrrd"));
  std::ostringstream out;
  node->SaveExperiment(out);
  // The parts follow in a fixed order: calibration, the experiment's points and times, the series
  // of both volumes, the study entries and last the version.
  const std::string expected = std::string(NewNodeCalibration) +
    " PlanEntryPoint=\"0 0 0 \"\n"       // RAS mm, each number followed by a blank
    " PlanTargetPoint=\"0 0 0 \"\n"
    " TiltAngle=\"0\"\n"                 // degrees
    " ValidateEntryPoint=\"0 0 0 \"\n"
    " ValidateTargetPoint=\"0 0 0 \"\n"
    " TimeOnCalibrateStep=\"0\"\n"       // seconds
    " TimeOnPlanStep=\"0\"\n"
    " TimeOnInsertStep=\"0\"\n"
    " TimeOnValidateStep=\"0\"\n"
    " BreathHoldInGateFraction=\"-1\"\n" // 0..1 of the insertion; -1: no gate measured
    " PlanningSeriesInstanceUID=\"1.2.840.5\"\n"     // 0020|000e without its NUL padding
    " PlanningSeriesDescription=\"Abdomen 5mm\"\n"   // 0008|103e without its blank padding
    " PlanningVolumeFile=\"/data/ct/abdomen\"\n"     // the file or folder that was read
    " ValidationSeriesInstanceUID=\"\"\n"            // a NRRD file has neither attribute
    " ValidationSeriesDescription=\"\"\n"
    " ValidationVolumeFile=\"/data/needle.nrrd\"\n" +
    std::string(EmptyStudyLines) + VersionLine();
  EXPECT_EQ(out.str(), expected);

  std::istringstream file(out.str());
  vtkNew<vtkSCNXAcuvaneModuleNode> loaded;
  EXPECT_TRUE(loaded->LoadExperiment(file));
  // The loaded series are kept apart from the node's volumes: this node has no volume at all, and
  // the texts can be read all the same.
  EXPECT_EQ(loaded->GetExperimentPlanningSeries().InstanceUID, "1.2.840.5");
  EXPECT_EQ(loaded->GetExperimentPlanningSeries().Description, "Abdomen 5mm");
  EXPECT_EQ(loaded->GetExperimentPlanningSeries().File, "/data/ct/abdomen");
  EXPECT_EQ(loaded->GetExperimentValidationSeries().File, "/data/needle.nrrd");
}

// Descriptions and names are the scanner's and the operator's: quotes, '=' and backslashes stay
// on their line as they are, line breaks are escaped, and every one comes back whole.
TEST(SCNXAcuvaneModuleNodeFiles, SeriesTextsComeBackWhole)
{
  // The inner quotes are not escaped in the file, so the reader must not end the value at the
  // first quote it meets after the opening one.
  const std::string description = "Thorax \"arterial\" = phase\nsecond line\r";
  // The path holds a backslash followed by the letter n as well as a real line break. The file
  // must keep the two apart: the backslash is doubled and the line break becomes a single
  // backslash with an n.
  const std::string folder = "/data/a\\b\\n \"c\"=d\ne";
  vtkNew<vtkSCNXScene> scene;
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  node->SetPlanningVolumeNode(AddVolume(scene, "1.2.3", description.c_str(), folder.c_str()));
  std::ostringstream out;
  node->SaveExperiment(out);
  EXPECT_NE(out.str().find(
              " PlanningSeriesDescription=\"Thorax \"arterial\" = phase\\nsecond line\\r\"\n"),
    std::string::npos)
    << out.str();
  EXPECT_NE(out.str().find(" PlanningVolumeFile=\"/data/a\\\\b\\\\n \"c\"=d\\ne\"\n"),
    std::string::npos)
    << out.str();

  std::istringstream file(out.str());
  vtkNew<vtkSCNXAcuvaneModuleNode> loaded;
  EXPECT_TRUE(loaded->LoadExperiment(file));
  // Both texts must be equal to the last character, the line break and the final carriage return
  // included.
  EXPECT_EQ(loaded->GetExperimentPlanningSeries().Description, description);
  EXPECT_EQ(loaded->GetExperimentPlanningSeries().File, folder);
}

// Which volumes the operator is warned about after a load, and what the warning says.
TEST(SCNXAcuvaneModuleNodeFiles, LoadingOverOtherSeriesIsTold)
{
  // A null UID or Description leaves that attribute out of the header, as for a volume that was
  // not read from DICOM.
  struct Volume
  {
    const char* UID;
    const char* Description;
    const char* File;
  };
  // UIDs decide when both sides have one, so a series that was moved from /a to /b gives no
  // warning. With no UID on either side the files are compared, and with a UID on one side only
  // nothing can be said, so there is no warning. A series is named by its description in quotes,
  // by its UID if that is empty, or by its file alone if it has neither.
  struct Case
  {
    const char* Name;
    Volume Planned; // what the file was written from
    Volume Shown;   // the planning volume when it is loaded; a null file: none
    std::string Warning;
  } const cases[] = {
    { "the same series", { "1.1", "CT", "/a" }, { "1.1", "CT", "/a" }, "" },
    { "the same series, moved", { "1.1", "CT", "/a" }, { "1.1", "CT", "/b" }, "" },
    { "another series", { "1.1", "CT A", "/a" }, { "1.2", "CT B", "/b" },
      "This experiment was planned on series \"CT A\" (/a), not on the planning volume's series "
      "\"CT B\" (/b)" },
    { "another series in the same folder", { "1.1", "", "/a" }, { "1.2", "", "/a" },
      "This experiment was planned on series 1.1 (/a), not on the planning volume's series 1.2 "
      "(/a)" },
    { "files without UIDs", { nullptr, nullptr, "/a.nrrd" }, { nullptr, nullptr, "/b.nrrd" },
      "This experiment was planned on series /a.nrrd, not on the planning volume's series "
      "/b.nrrd" },
    { "the same file without UIDs", { nullptr, nullptr, "/a.nrrd" },
      { nullptr, nullptr, "/a.nrrd" }, "" },
    { "a UID on one side only", { "1.1", "CT", "/a" }, { nullptr, nullptr, "/a" }, "" },
    { "no planning volume now", { "1.1", "CT", "/a" }, { nullptr, nullptr, nullptr }, "" },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.Name);
    vtkNew<vtkSCNXScene> scene;
    vtkNew<vtkSCNXAcuvaneModuleNode> writer;
    writer->SetPlanningVolumeNode(
      AddVolume(scene, c.Planned.UID, c.Planned.Description, c.Planned.File));
    std::ostringstream out;
    writer->SaveExperiment(out);

    vtkNew<vtkSCNXAcuvaneModuleNode> node;
    // Without a planning volume there is nothing to compare with, so the warning must stay empty
    // although the file names a series.
    if (c.Shown.File)
    {
      node->SetPlanningVolumeNode(AddVolume(scene, c.Shown.UID, c.Shown.Description, c.Shown.File));
    }
    std::istringstream file(out.str());
    // Another series does not make the load fail; the caller learns of it from the warning only
    // and has to ask for it.
    EXPECT_TRUE(node->LoadExperiment(file));
    EXPECT_EQ(node->GetOtherSeriesWarning(), c.Warning);
  }
}

// A file written before the series were recorded still loads, and names no series: also after a
// file that did.
TEST(SCNXAcuvaneModuleNodeFiles, FilesWithoutSeriesLoadAndWarnOfNothing)
{
  vtkNew<vtkSCNXScene> scene;
  vtkNew<vtkSCNXAcuvaneModuleNode> writer;
  writer->SetPlanningVolumeNode(AddVolume(scene, "1.1", "CT A", "/a"));
  writer->SetValidationVolumeNode(AddVolume(scene, "2.1", "Needle", "/n"));
  writer->SetTiltAngle(7);
  std::ostringstream out;
  writer->SaveExperiment(out);
  std::string old = out.str();
  // Taking out all six series entries turns the new file into the older form, with the tilt angle
  // and the other entries as they were.
  for (const char* key : { "PlanningSeriesInstanceUID", "PlanningSeriesDescription",
         "PlanningVolumeFile", "ValidationSeriesInstanceUID", "ValidationSeriesDescription",
         "ValidationVolumeFile" })
  {
    old = RemoveLine(old, key);
  }

  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  node->SetPlanningVolumeNode(AddVolume(scene, "1.2", "CT B", "/b"));
  node->SetValidationVolumeNode(AddVolume(scene, "2.2", "Other", "/o"));
  std::istringstream recorded(out.str());
  // The file with the series is loaded first on purpose: it fills the node's record, which the
  // older file then has to empty.
  EXPECT_TRUE(node->LoadExperiment(recorded));
  // Both volumes differ here, so the two parts are joined into one text by a semicolon, the
  // planning volume's first.
  EXPECT_EQ(node->GetOtherSeriesWarning(),
    "This experiment was planned on series \"CT A\" (/a), not on the planning volume's series "
    "\"CT B\" (/b); it was validated on series \"Needle\" (/n), not on the validation volume's "
    "series \"Other\" (/o)");
  std::istringstream unrecorded(old);
  EXPECT_TRUE(node->LoadExperiment(unrecorded));
  EXPECT_DOUBLE_EQ(node->GetTiltAngle(), 7);
  // The series from the first load must be gone. If they stayed, the old file would be warned
  // about with another file's series.
  EXPECT_EQ(node->GetOtherSeriesWarning(), "");
  EXPECT_EQ(node->GetExperimentPlanningSeries().File, "");
}

// Both files record the version that wrote them; files written before it was recorded load as
// before, with no version, also over a node that loaded a file with one.
TEST(SCNXAcuvaneModuleNodeFiles, FilesRecordTheirVersionAndLoadWithoutIt)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> writer;
  std::ostringstream calibration, experiment;
  writer->SaveClibration(calibration);
  writer->SaveExperiment(experiment);
  const std::string oldExperiment = RemoveLine(experiment.str(), "AcuvaneVersion");
  // Makes sure that the removal took a line out; otherwise the cases without a version would test
  // nothing.
  ASSERT_NE(oldExperiment, experiment.str());

  AcuvaneTempDir dir;
  const std::string oldCalibrationFile = AcuvaneWriteFile(dir.Path + "/old-calibration.xml",
    RemoveLine(calibration.str(), "AcuvaneVersion"));
  // The version stands first here, though the node writes it last, because entries are found by
  // key and not by place. It also differs from the running build's version, so the value must come
  // from the file.
  const std::string experimentFile = AcuvaneWriteFile(dir.Path + "/experiment.xml",
    " AcuvaneVersion=\"4.0 (commit 0123abc)\"\n" + oldExperiment);
  using Load = std::function<bool(vtkSCNXAcuvaneModuleNode*)>;
  // The loads alternate between files with and without a version, so both the setting and the
  // clearing of an earlier version are seen on the one node. The functions capture the texts and
  // paths by reference, which is fine as those outlive the table.
  const struct
  {
    const char* Name;
    Load Loads;
    std::string Version;
  } cases[] = {
    { "calibration", [&](vtkSCNXAcuvaneModuleNode* node) {
        std::istringstream in(calibration.str());
        return node->LoadCalibration(in); }, vtkBuildVersion::GetDescription() },
    { "old experiment", [&](vtkSCNXAcuvaneModuleNode* node) {
        std::istringstream in(oldExperiment);
        return node->LoadExperiment(in); }, "" },
    { "experiment file, version first", [&](vtkSCNXAcuvaneModuleNode* node) {
        return node->LoadExperimentFile(experimentFile.c_str()); }, "4.0 (commit 0123abc)" },
    { "old calibration file", [&](vtkSCNXAcuvaneModuleNode* node) {
        return node->LoadCalibrationFile(oldCalibrationFile.c_str()); }, "" },
  };
  // One node through all the loads in turn: each load replaces the version of the one before.
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  EXPECT_EQ(node->GetFileVersion(), "");
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(c.Loads(node));
    EXPECT_EQ(node->GetFileVersion(), c.Version);
  }
}

namespace
{
void SetMeasuredCalibration(vtkSCNXAcuvaneModuleNode* node)
{
  const double size[2] = { 866, 541.8 };
  const double pixels[2] = { 1920, 1080 };
  // An ASSERT in a helper ends the helper only and not the test that called it: on failure the
  // point calibration would stay unset and the test would go on.
  ASSERT_TRUE(node->SetMonitorSize(size, pixels));
  vtkSCNXAcuvaneModuleNode::PointCalibrationRecord record;
  record.ResidualRMS = 0.42;
  record.WorstPair = 3;
  record.WorstResidual = 0.75;
  // One error for each point pair, four here. The file writes them as a list of that length, so
  // the reader cannot rely on a fixed count.
  record.LeaveOneOutErrors = { 0.5, 0.25, 1.5, 0.75 };
  record.Scale = 1.024;
  record.ChangedByHand = true;
  node->SetPointCalibration(record);
}

// These lines are written only when a size has been applied and a point calibration recorded; a
// new node's file goes straight from HardwareIndex to the version.
const char* const MeasuredCalibration =
  " MonitorPhysicalSizeMM=\"866 541.8 \"\n"         // applied size, mm
  " MonitorPixelResolution=\"1920 1080 \"\n"        // the pixels it spans
  " PointCalibrationResidualRMS=\"0.42\"\n"         // mm
  " PointCalibrationWorstPair=\"3\"\n"              // counted from 1
  " PointCalibrationWorstResidual=\"0.75\"\n"        // that pair's residual, mm
  " PointCalibrationLeaveOneOut=\"0.5 0.25 1.5 0.75 \"\n" // mm, one per pair
  " PointCalibrationScale=\"1.024\"\n"              // the pairs' scale over the size in use
  " PointCalibrationChangedByHand=\"1\"\n";         // nudged since the fit
}

TEST(SCNXAcuvaneModuleNodeFiles, AppliedSizeAndPointCalibrationFollowTheExistingEntries)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> writer;
  SetMeasuredCalibration(writer);
  std::ostringstream calibration, experiment;
  writer->SaveClibration(calibration);
  // The std::string in the middle is needed, as two character pointers cannot be added.
  EXPECT_EQ(calibration.str(), NewNodeCalibration + std::string(MeasuredCalibration) + VersionLine());
  // In an experiment they follow its own entries and the series: its order stays as it was.
  writer->SaveExperiment(experiment);
  const std::string text = experiment.str();
  // Found at 0 means that the experiment still starts with the ten lines of the plain calibration,
  // not with the measured ones.
  EXPECT_EQ(text.find(NewNodeCalibration), 0u);
  const std::size_t measured = text.find(MeasuredCalibration);
  ASSERT_NE(measured, std::string::npos) << text;
  EXPECT_GT(measured, text.find(" ValidationVolumeFile="));
  // What is left behind the measured lines must be the version line alone, which fixes their place
  // near the end of the file.
  EXPECT_EQ(text.substr(measured + std::strlen(MeasuredCalibration)), VersionLine());

  AcuvaneTempDir dir;
  const std::string file = AcuvaneWriteFile(dir.Path + "/calibration.xml", calibration.str());
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  ASSERT_TRUE(node->LoadCalibrationFile(file.c_str()));
  ASSERT_TRUE(node->HasMonitorSize());
  EXPECT_DOUBLE_EQ(node->GetMonitorPhysicalSizeMM()[1], 541.8);
  EXPECT_DOUBLE_EQ(node->GetMonitorPixelResolution()[0], 1920);
  // A getter's record means something only if this is true, so the test stops here if it is not.
  ASSERT_TRUE(node->HasPointCalibration());
  EXPECT_EQ(node->GetPointCalibration().LeaveOneOutErrors,
    std::vector<double>({ 0.5, 0.25, 1.5, 0.75 }));
  EXPECT_EQ(node->GetPointCalibration().WorstPair, 3);
  EXPECT_DOUBLE_EQ(node->GetPointCalibration().WorstResidual, 0.75);
  EXPECT_DOUBLE_EQ(node->GetPointCalibration().Scale, 1.024);
  EXPECT_TRUE(node->GetPointCalibration().ChangedByHand);

  // A file without them: the row's size and "not measured", in both forms of the load.
  const std::string old = AcuvaneWriteFile(dir.Path + "/old.xml", NewNodeCalibration);
  // The same node still holds the measured values, so this load has to clear them and not just
  // leave them unset.
  ASSERT_TRUE(node->LoadCalibrationFile(old.c_str()));
  EXPECT_FALSE(node->HasMonitorSize());
  EXPECT_FALSE(node->HasPointCalibration());
  // The load before has cleared the measurements; they are set again so that the load from a
  // stream has something to clear as well.
  SetMeasuredCalibration(node);
  std::istringstream oldStream(NewNodeCalibration);
  EXPECT_TRUE(node->LoadCalibration(oldStream));
  EXPECT_FALSE(node->HasMonitorSize());
  EXPECT_FALSE(node->HasPointCalibration());
}

TEST(SCNXAcuvaneModuleNodeFiles, AnAppliedSizeThatIsNoPositiveNumberRefusesTheFile)
{
  // A size must be exactly two numbers, both above 0: zero, a negative, one number and three
  // numbers are refused. The list of errors may have another length but must consist of numbers.
  const char* const wrong[] = {
    " MonitorPhysicalSizeMM=\"0 541.8 \"\n",
    " MonitorPhysicalSizeMM=\"-866 541.8 \"\n",
    " MonitorPixelResolution=\"1920 \"\n",
    " MonitorPixelResolution=\"1920 1080 7 \"\n",
    " PointCalibrationLeaveOneOut=\"many\"\n",
  };
  AcuvaneTempDir dir;
  for (const char* line : wrong)
  {
    SCOPED_TRACE(line);
    // The wrong line goes in front because the first occurrence of a key wins; behind the good
    // lines it would not be looked at.
    const std::string file = AcuvaneWriteFile(dir.Path + "/calibration.xml",
      std::string(line) + NewNodeCalibration + MeasuredCalibration);
    vtkNew<vtkSCNXAcuvaneModuleNode> node;
    node->SetHardwareIndex(3);
    EXPECT_FALSE(node->LoadCalibrationFile(file.c_str()));
    // The file says HardwareIndex 0, so a 3 that is still there shows that the entries are checked
    // before any is applied. A load from a stream with a missing key, in contrast, keeps what it
    // has set.
    EXPECT_EQ(node->GetHardwareIndex(), 3) << "nothing taken";
    EXPECT_FALSE(node->HasMonitorSize());
  }
  // Refused by the setter as well, changing nothing.
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  const double size[2] = { 400, 300 };
  const double pixels[2] = { 800, 600 };
  ASSERT_TRUE(node->SetMonitorSize(size, pixels));
  // Infinity and NaN need a check of their own, since neither is caught by asking whether the
  // value is <= 0.
  for (double bad : { 0.0, -1.0, std::numeric_limits<double>::infinity(),
         std::numeric_limits<double>::quiet_NaN() })
  {
    const double badSize[2] = { bad, 300 };
    EXPECT_FALSE(node->SetMonitorSize(badSize, pixels)) << bad;
    // The same bad pair is tried as the pixels too, so each argument is refused on its own account
    // while the other one is good.
    EXPECT_FALSE(node->SetMonitorSize(size, badSize)) << bad;
    EXPECT_DOUBLE_EQ(node->GetMonitorPhysicalSizeMM()[0], 400);
    EXPECT_DOUBLE_EQ(node->GetMonitorPixelResolution()[0], 800);
  }
}

TEST(SCNXAcuvaneModuleNodeFiles, StudyEntriesFollowTheSeriesAndComeBack)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  // The planned path runs along S from 0 to 100 and the actual target is (0, 3, 104), so the
  // errors can be read off directly: 3 mm to the side and 104 - 100 = 4 mm too far.
  node->SetPlanEntryPoint(0, 0, 0);
  node->SetPlanTargetPoint(0, 0, 100);
  node->SetValidateEntryPoint(0, 0, 0);
  node->SetValidateTargetPoint(0, 3, 104);
  // The first point lies |2 * 104 - 3 * 50| / |(3, 104)| = 58 / 104.04 = 0.557 mm off the straight
  // line from entry to target, the second only 8 / 104.04 = 0.077 mm. The bend is the larger of
  // the two.
  const double shaft[2][3] = { { 0, 2, 50 }, { 0, 0.5, 20 } };
  node->AddValidateShaftPoint(shaft[0]);
  node->AddValidateShaftPoint(shaft[1]);
  node->SetOperator("Dr. \"A\", senior");
  node->SetCondition("overlay");
  node->SetTarget("T1");
  node->SetPasses(2);
  // Zero scans is a recorded count and is written as "0"; a count that was never set is written as
  // an empty value.
  node->SetControlScans(0);
  // The outcome is accepted in either case and stored in lower case. A word that is neither hit
  // nor miss is refused and leaves the earlier outcome, which is why the file below says hit.
  EXPECT_TRUE(node->SetOutcome("Hit"));
  EXPECT_FALSE(node->SetOutcome("almost"));
  node->SetNote("first line\nsecond");
  std::ostringstream out;
  node->SaveExperiment(out);
  const std::string text = out.str();
  // The text starts with the line break before ValidationVolumeFile, so that key has to begin a
  // line and the study entries have to follow it at once.
  const std::string expected =
    "\n ValidationVolumeFile=\"\"\n"
    " ValidateShaftPoints=\"0 2 50 0 0.5 20 \"\n" // RAS mm, three numbers a point
    " LateralError=\"3\"\n"                       // mm from the planned line
    " AlongPathError=\"4\"\n"                     // mm past the target (negative: short)
    " AngleError3D=\"1.6523\"\n"                  // degrees: atan(3 / 104)
    " NeedleBend=\"0.55746\"\n" // mm: (0 2 50) from the line to (0 3 104), 58 / |(3, 104)|
    " Operator=\"Dr. \"A\", senior\"\n"
    " Condition=\"overlay\"\n"
    " Target=\"T1\"\n"
    " Passes=\"2\"\n"                             // redirections
    " ControlScans=\"0\"\n"
    " Outcome=\"hit\"\n"                          // hit, miss or empty
    " Note=\"first line\\nsecond\"\n" +
    VersionLine();
  // Checked first because the sizes are unsigned: with a shorter text the subtraction below would
  // wrap round and substr would throw.
  ASSERT_GE(text.size(), expected.size());
  EXPECT_EQ(text.substr(text.size() - expected.size()), expected);

  std::istringstream in(text);
  vtkNew<vtkSCNXAcuvaneModuleNode> loaded;
  // A note set before the load has to be replaced by the one from the file.
  loaded->SetNote("from before");
  EXPECT_TRUE(loaded->LoadExperiment(in));
  EXPECT_STREQ(loaded->GetOperator(), "Dr. \"A\", senior");
  EXPECT_STREQ(loaded->GetNote(), "first line\nsecond");
  EXPECT_STREQ(loaded->GetOutcome(), "hit");
  EXPECT_EQ(loaded->GetPasses(), 2);
  EXPECT_EQ(loaded->GetControlScans(), 0);
  ASSERT_EQ(loaded->GetNumberOfValidateShaftPoints(), 2);
  EXPECT_DOUBLE_EQ(loaded->GetValidateShaftPoint(1)[1], 0.5);
  // The tolerance is far finer than the six digits in the file, so the bend has to be worked out
  // anew from the loaded points; the written 0.55746 would miss it by about 4e-7.
  EXPECT_NEAR(loaded->GetNeedleBend(), 58 / std::hypot(3.0, 104.0), 1e-12);
}

// Files written before the study entries load with them empty, also over a node that had them;
// a study entry that is there must read whole, like every other.
TEST(SCNXAcuvaneModuleNodeFiles, StudyEntriesAreOptionalButReadWhole)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> source;
  std::ostringstream out;
  source->SaveExperiment(out);
  std::string old = out.str();
  // All twelve study keys go, the derived errors among them; the version line stays.
  for (const char* key : { "ValidateShaftPoints", "LateralError", "AlongPathError",
         "AngleError3D", "NeedleBend", "Operator", "Condition", "Target", "Passes",
         "ControlScans", "Outcome", "Note" })
  {
    old = RemoveLine(old, key);
  }
  AcuvaneTempDir dir;
  const std::string path = dir.Path + "/old.xml";
  // The stream is a temporary that is closed at the end of the statement, so the whole text is in
  // the file before the load opens it.
  std::ofstream(path) << old;
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  // These values must not outlive the load, or one needle's study entries would be saved with
  // another needle's experiment.
  node->SetCondition("freehand");
  node->SetPasses(3);
  const double point[3] = { 1, 2, 3 };
  node->AddValidateShaftPoint(point);
  ASSERT_TRUE(node->LoadExperimentFile(path.c_str()));
  // Nothing recorded looks different for each kind of entry: null for a text, -1 for a count, no
  // points, and an empty string for the outcome.
  EXPECT_EQ(node->GetCondition(), nullptr);
  EXPECT_EQ(node->GetPasses(), -1);
  EXPECT_EQ(node->GetNumberOfValidateShaftPoints(), 0);
  EXPECT_STREQ(node->GetOutcome(), "");

  // A count in the file must be a whole number from 0 up. The -1 that marks an unset count in the
  // node is refused here, since an unset count is written as an empty value. Shaft points need
  // three numbers each, so six read as two points and four are refused.
  const struct
  {
    const char* Line;
    bool Reads;
  } rules[] = {
    { " Passes=\"3\"\n", true },
    { " Passes=\"-1\"\n", false },
    { " Passes=\"2.5\"\n", false },
    { " Passes=\"many\"\n", false },
    { " Outcome=\"MISS\"\n", true },
    { " Outcome=\"perhaps\"\n", false },
    { " ValidateShaftPoints=\"1 2 3 4 5 6 \"\n", true },
    { " ValidateShaftPoints=\"1 2 3 4 \"\n", false },
  };
  for (const auto& rule : rules)
  {
    // Opening the file anew empties it, so each rule gets the old text and its own line. The old
    // text has none of the study keys, so that line is the only one for its key.
    std::ofstream(path) << old << rule.Line;
    vtkNew<vtkSCNXAcuvaneModuleNode> reader;
    // The recorder is attached before the load, as it can count only the errors reported from then
    // on.
    AcuvaneErrorRecorder errors(reader);
    EXPECT_EQ(reader->LoadExperimentFile(path.c_str()), rule.Reads) << rule.Line;
    // An error is reported exactly when the file is refused: a refusal must not be silent, and a
    // good file must not raise an error.
    EXPECT_EQ(errors.Count() > 0, !rule.Reads) << rule.Line;
  }
}
