/*
 * Holds the state of a needle guidance session as a scene node: plan, validated needle, second
 * monitor, volumes, steps and study record. Saving and loading are driven by tables: each format
 * function returns a fixed list of fields pairing a key with its writer and reader, and the scene
 * attributes, calibration files and experiment files are built from these lists. LoadFile and
 * LoadExperimentWhole meet in LoadEntries, which tries every value on a scratch node before
 * changing this one, while LoadCalibration and LoadExperiment read straight into the node. Errors,
 * depths and angles are worked out from the stored points on demand.
 */
#include "vtkSCNXAcuvaneModuleNode.h"

// ITK before anything that may pull in X11 headers.
#include <itkMetaDataObject.h>

#include "vtkInputFile.h"
#include "vtkAcuvaneKeyValueTable.h"
#include "vtkAcuvaneNeedlePath.h"
#include "vtkBuildVersion.h"
#include "vtkLineEscape.h"
#include "vtkSCNXFiducialListNode.h"
#include "vtkSCNXLinearTransformNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXVolumeArchetypeStorageNode.h"

#include <vtkCommand.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkObserverManager.h>
#include <vtkStringArray.h>
#include <vtksys/SystemTools.hxx>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>

vtkObjectFactoryNewMacro(vtkSCNXAcuvaneModuleNode);

namespace
{
using Node = vtkSCNXAcuvaneModuleNode;
using Field = vtkAcuvaneKeyValueField<Node>;

// Lines of the calibration and experiment files start with one blank.
// Lines are written indented by one blank; a reader drops a line's first character, whatever
// it is (vtkAcuvaneKeyValueFile), and looks the bare key up.
const char* const FileIndent = " ";
const char* const ReadIndent = "";
// Stands for a figure that cannot be given, so that it is not mistaken for an error of 0 mm.
const double NoValue = std::numeric_limits<double>::quiet_NaN();
// What a refusal names when the experiment comes from a stream rather than a file.
const char* const ExperimentStreamName = "the experiment";

// A volume node ID, written as NULL when there is none and read as the text it is. Reading adds
// the reference to the scene the node is in.
Field VolumeReference(const char* key, char* (Node::*get)(), void (Node::*set)(const char*))
{
  // The getter and setter come as member pointers, so one function serves both the planning and
  // the validation reference.
  return { key, vtkAcuvaneKeyValueKind::Reference,
    [get](ostream& out, Node& node) {
      const char* reference = (node.*get)();
      out << vtkSCNXNode::XMLAttributeEscape(reference ? reference : "NULL");
    },
    [get, set](Node& node, const std::string& text) {
      (node.*set)(text.c_str());
      // A node being read outside a scene has nobody to tell about its reference.
      if (node.GetScene())
      {
        node.GetScene()->AddReferencedNodeID((node.*get)(), &node);
      }
      return true;
    } };
}

// One part of the series of the volume in a role: written from that volume, escaped onto its
// line, and read into the record of the file being loaded.
Field SeriesPart(const char* key, vtkSCNXScalarVolumeNode* (Node::*volume)(),
  Node::SeriesRecord Node::*record, std::string Node::SeriesRecord::*part)
{
  // Writing asks the volume shown now, reading fills only the record. Loading therefore leaves the
  // volumes alone, and saving again after a load writes the shown volume's series, not the
  // recorded one. Without a volume the part is written empty.
  return { key, vtkAcuvaneKeyValueKind::Text,
    [volume, part](ostream& out, Node& node) {
      out << vtkLineEscape::Escape(Node::ReadSeries((node.*volume)()).*part);
    },
    [record, part](Node& node, const std::string& text) {
      (node.*record).*part = vtkLineEscape::Unescape(text);
      return true;
    } };
}

// A string attribute of a DICOM header without the padding to even length (blanks, or NUL for
// UIDs).
std::string HeaderText(const itk::MetaDataDictionary& dictionary, const char* key)
{
  std::string text;
  if (dictionary.HasKey(key))
  {
    itk::ExposeMetaData<std::string>(dictionary, key, text);
  }
  // The length 2 is needed because the literal holds a NUL, at which the string would otherwise
  // end. For a text of padding alone find_last_not_of returns npos, and npos + 1 is 0, so the
  // whole text is erased.
  text.erase(text.find_last_not_of(std::string(" \0", 2)) + 1);
  return text;
}

// Two UIDs settle the matter even when the files differ, as for a series copied to another folder.
// The files are compared only when a UID is absent, and with too little on either side the answer
// is false, so an unknown series raises no warning.
bool IsOtherSeries(const Node::SeriesRecord& recorded, const Node::SeriesRecord& shown)
{
  if (!recorded.InstanceUID.empty() && !shown.InstanceUID.empty())
  {
    return recorded.InstanceUID != shown.InstanceUID;
  }
  return !recorded.File.empty() && !shown.File.empty() && recorded.File != shown.File;
}

// "Abdomen 5mm" (/data/ct); the UID in place of a missing description; the file alone
// without either.
std::string SeriesLabel(const Node::SeriesRecord& series)
{
  const std::string name = !series.Description.empty() ? "\"" + series.Description + "\""
                                                        : series.InstanceUID;
  // With either part empty, joining them gives the other one alone, without brackets.
  if (name.empty() || series.File.empty())
  {
    return name + series.File;
  }
  return name + " (" + series.File + ")";
}

// The first entry is the constructor's default. HardwareIndex is a position in the list filled
// from here and is stored in calibration files, so new entries belong at the end: one put in
// between would change what stored indexes select.
const OverlayHardware DefaultHardware[] = {
  { "Siemens MR compatible", 360.0, 290.0, true, false },
  { "Acuvane ViewSonic", 305.0, 228.0, true, false },
  { "Acer desktop", 433.0, 270.9, false, false },
  { "Dell desktop", 531.0, 299.0, false, false },
};

// Infinity is greater than zero, so the finite test is needed beside the comparison.
bool IsPositivePair(const double values[2])
{
  return std::isfinite(values[0]) && std::isfinite(values[1]) && values[0] > 0.0 &&
    values[1] > 0.0;
}

double Distance(const double a[3], const double b[3])
{
  return std::sqrt(vtkMath::Distance2BetweenPoints(a, b));
}

// In-plane angle of the path from entry to target, in (0, 180) degrees; 90 along the y axis.
double InsertionAngle(const double entry[3], const double target[3])
{
  // Degrees per radian with pi rounded to single precision: stored angles and every overlay
  // built on them were computed with this factor.
  const double degreesPerRadian = 180.0 / static_cast<double>(static_cast<float>(vtkMath::Pi()));
  // Uses x and y only. Entry (10, 10) and target (0, 0) give atan(1), about 45 degrees, and so an
  // angle of about 45. Swapping the two points turns both signs and leaves the angle unchanged: it
  // describes a line, not a direction.
  return 90.0 - degreesPerRadian * std::atan((entry[0] - target[0]) / (entry[1] - target[1]));
}
}

vtkSCNXAcuvaneModuleNode::vtkSCNXAcuvaneModuleNode()
{
  this->SetHideFromEditors(1);

  this->HardwareList.assign(std::begin(DefaultHardware), std::end(DefaultHardware));
  this->HardwareIndex = 0;
  this->SecondMonitorRotation = 0.0;
  this->SecondMonitorRotationCenter[0] = this->SecondMonitorRotationCenter[1] = 0.0;
  this->SecondMonitorTranslation[0] = this->SecondMonitorTranslation[1] = 0.0;
  // The flips start from the chosen hardware but are values of their own afterwards, which the
  // scene and the calibration file store separately from HardwareIndex.
  this->SecondMonitorVerticalFlip = this->HardwareList[0].FlipVertical;
  this->SecondMonitorHorizontalFlip = this->HardwareList[this->HardwareIndex].FlipHorizontal;

  this->TableAtScanner = 0.0;
  this->TableAtOverlay = 0.0;
  this->PatientAtScanner = 0.0;
  this->CurrentSliceOffset = 0.0;

  this->CalibrationSCNXTransformNode = vtkSmartPointer<vtkSCNXLinearTransformNode>::New();
  this->CalibrationSCNXTransformNode->SetName("AcuvaneCalibrationTransform");
  this->CalibrationSCNXTransformNode->SetDescription("Created by Acuvane Module");
  vtkNew<vtkMatrix4x4> identity;
  this->CalibrationSCNXTransformNode->SetAndObserveMatrixTransformToParent(identity);

  for (int i = 0; i < 3; ++i)
  {
    this->PlanEntryPoint[i] = 0.0;
    this->PlanTargetPoint[i] = 0.0;
    this->ToolTipOffset[i] = 0.0;
    this->ValidateEntryPoint[i] = 0.0;
    this->ValidateTargetPoint[i] = 0.0;
  }
  this->PatientPosition = PPNA;
  this->TiltAngle = 0.0;

  this->SliceToRAS = vtkSmartPointer<vtkMatrix4x4>::New();
  // Notes the matrix's modified time while it is still the initial identity. HasSavedSliceToRAS
  // compares against it, so anything that modifies the matrix after this line counts as saving
  // one.
  this->SliceToRASUnsavedTime = this->SliceToRAS->GetMTime();
  this->TrackerToPhantomMatrix = vtkSmartPointer<vtkMatrix4x4>::New();
  this->PhantomToImageRASMatrix = vtkSmartPointer<vtkMatrix4x4>::New();

  this->ReferenceBodyToolPort = 0;
  this->NeedleToolPort = 1;
  this->PlanningVolumeRef = nullptr;
  this->ValidationVolumeRef = nullptr;
  this->VolumeInUse = nullptr;
  this->PlanningVolumeNode = nullptr;
  this->ValidationVolumeNode = nullptr;
  this->TimeOnCalibrateStep = 0.0;
  this->TimeOnPlanStep = 0.0;
  this->TimeOnInsertStep = 0.0;
  // No fraction is negative, so -1 cannot be confused with a measured 0, a breath never held in
  // the gate.
  this->BreathHoldInGateFraction = -1.0;
  this->TimeOnValidateStep = 0.0;

  // The list is styled here but gets no points and joins no scene; SwitchStep decides when its
  // fiducials are visible.
  this->PlanSCNXFiducialListNode = vtkSmartPointer<vtkSCNXFiducialListNode>::New();
  vtkSCNXFiducialListNode* fiducials = this->PlanSCNXFiducialListNode;
  fiducials->SetName("AcuvaneFiducialList");
  fiducials->SetDescription("Created by Acuvane Module; marks entry point and target point");
  fiducials->SetColor(0.5, 1.0, 0.5);
  fiducials->SetGlyphType(14);
  fiducials->SetOpacity(0.7);
  fiducials->SetAllFiducialsVisibility(1);
  fiducials->SetSymbolScale(10);
  fiducials->SetTextScale(10);

  this->StepList = vtkSmartPointer<vtkStringArray>::New();
  // GetStepName looks a name up by step number, so the order has to follow the workphase numbers
  // that SwitchStep takes.
  for (const char* name : { "Calibration", "Planning", "Insertion", "Validation" })
  {
    this->StepList->InsertNextValue(name);
  }
  this->CurrentStep = 0;
  this->PreviousStep = 0;
}

vtkSCNXAcuvaneModuleNode::~vtkSCNXAcuvaneModuleNode()
{
  // Released without the setters' modified event: nobody should hear from a node being destroyed.
  this->GetSCNXObserverManager()->SetObject(&this->PlanningVolumeNode, nullptr);
  this->GetSCNXObserverManager()->SetObject(&this->ValidationVolumeNode, nullptr);
  this->SetPlanningVolumeRef(nullptr);
  this->SetValidationVolumeRef(nullptr);
  this->SetVolumeInUse(nullptr);
  this->SetOperator(nullptr);
  this->SetCondition(nullptr);
  this->SetTarget(nullptr);
  this->SetNote(nullptr);
}

vtkSCNXNode* vtkSCNXAcuvaneModuleNode::CreateNodeInstance()
{
  return vtkSCNXAcuvaneModuleNode::New();
}

void vtkSCNXAcuvaneModuleNode::WriteXML(ostream& of, int nIndent)
{
  this->Superclass::WriteXML(of, nIndent);
  std::ostringstream indent;
  indent << vtkIndent(nIndent) << " ";
  // The blanks before and after keep each attribute apart from its neighbours in the XML element.
  SceneAttributes().Write(of, *this, indent.str(), " ");
}

void vtkSCNXAcuvaneModuleNode::ReadXMLAttributes(const char** atts)
{
  this->Superclass::ReadXMLAttributes(atts);
  // The array holds names and values in turn and ends with a null pointer; the loop also stops at
  // a name without a value. Names that are not in the table are passed over, since the
  // superclass's attributes come in the same array.
  for (const char** pair = atts; pair && pair[0] && pair[1]; pair += 2)
  {
    if (const auto* attribute = SceneAttributes().Find(pair[0]))
    {
      attribute->Read(*this, pair[1]);
    }
  }
}

// Beyond the superclass's part this takes over the volumes, their references and the step state.
// The points, the calibration and the study record of this node stay as they are.
void vtkSCNXAcuvaneModuleNode::Copy(vtkSCNXNode* anode)
{
  this->Superclass::Copy(anode);
  vtkSCNXAcuvaneModuleNode* node = vtkSCNXAcuvaneModuleNode::SafeDownCast(anode);
  if (!node)
  {
    return;
  }
  this->SetPlanningVolumeRef(node->PlanningVolumeRef);
  this->SetValidationVolumeRef(node->ValidationVolumeRef);
  // Going through the setters moves the observers to the new volumes and reports the change, which
  // assigning the pointers would not do.
  this->SetPlanningVolumeNode(node->PlanningVolumeNode);
  this->SetValidationVolumeNode(node->ValidationVolumeNode);
  // A deep copy gives this node its own list, so a later change to the other node's step names
  // does not reach it.
  this->StepList->DeepCopy(node->StepList);
  this->CurrentStep = node->CurrentStep;
  this->PreviousStep = node->PreviousStep;
}

void vtkSCNXAcuvaneModuleNode::UpdateReferenceID(const char*, const char*) {}

void vtkSCNXAcuvaneModuleNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Operator: " << (this->Operator ? this->Operator : "(none)") << "\n";
  os << indent << "Condition: " << (this->Condition ? this->Condition : "(none)") << "\n";
  os << indent << "Target: " << (this->Target ? this->Target : "(none)") << "\n";
  os << indent << "Passes: " << this->Passes << "\n";
  os << indent << "ControlScans: " << this->ControlScans << "\n";
  os << indent << "Outcome: " << this->Outcome << "\n";
  os << indent << "ValidateShaftPoints: " << this->GetNumberOfValidateShaftPoints() << "\n";
  os << indent << "PlanningVolumeRef: "
     << (this->PlanningVolumeRef ? this->PlanningVolumeRef : "(none)") << "\n";
  os << indent << "MonitorPhysicalSizeMM: (" << this->MonitorPhysicalSizeMM[0] << ", "
     << this->MonitorPhysicalSizeMM[1] << ")\n";
  os << indent << "MonitorPixelResolution: (" << this->MonitorPixelResolution[0] << ", "
     << this->MonitorPixelResolution[1] << ")\n";
  os << indent << "PointCalibrationPairs: " << this->PointCalibration.LeaveOneOutErrors.size()
     << "\n";
}

vtkSmartPointer<vtkSCNXLinearTransformNode>
vtkSCNXAcuvaneModuleNode::GetCalibrationSCNXTransformNode()
{
  return this->CalibrationSCNXTransformNode;
}

vtkSCNXFiducialListNode* vtkSCNXAcuvaneModuleNode::GetPlanSCNXFiducialListNode()
{
  return this->PlanSCNXFiducialListNode;
}

void vtkSCNXAcuvaneModuleNode::SetSliceToRAS(vtkMatrix4x4* matrix)
{
  if (!matrix)
  {
    vtkErrorMacro("SetSliceToRAS: no matrix given; the node keeps its own");
    return;
  }
  // Copies the elements and keeps the node's own matrix object, so pointers from GetSliceToRAS
  // stay valid. DeepCopy also raises the matrix's modified time, which HasSavedSliceToRAS relies
  // on; even an identity set here counts as saved.
  this->SliceToRAS->DeepCopy(matrix);
}

vtkMatrix4x4* vtkSCNXAcuvaneModuleNode::GetSliceToRAS()
{
  // Hands out the node's own matrix, not a copy: a caller who modifies it changes the node, and
  // HasSavedSliceToRAS turns true.
  return this->SliceToRAS;
}

bool vtkSCNXAcuvaneModuleNode::HasSavedSliceToRAS()
{
  return this->SliceToRAS->GetMTime() > this->SliceToRASUnsavedTime;
}

void vtkSCNXAcuvaneModuleNode::SetTrackerToPhantomMatrix(vtkMatrix4x4* matrix)
{
  if (!matrix)
  {
    vtkErrorMacro("SetTrackerToPhantomMatrix: no matrix given; the node keeps its own");
    return;
  }
  this->TrackerToPhantomMatrix->DeepCopy(matrix);
}

vtkMatrix4x4* vtkSCNXAcuvaneModuleNode::GetTrackerToPhantomMatrix()
{
  return this->TrackerToPhantomMatrix;
}

void vtkSCNXAcuvaneModuleNode::SetPhantomToImageRASMatrix(vtkMatrix4x4* matrix)
{
  if (!matrix)
  {
    vtkErrorMacro("SetPhantomToImageRASMatrix: no matrix given; the node keeps its own");
    return;
  }
  this->PhantomToImageRASMatrix->DeepCopy(matrix);
}

vtkMatrix4x4* vtkSCNXAcuvaneModuleNode::GetPhantomToImageRASMatrix()
{
  return this->PhantomToImageRASMatrix;
}

void vtkSCNXAcuvaneModuleNode::SetToolTipOffset(double* offset)
{
  if (!offset)
  {
    vtkErrorMacro("SetToolTipOffset: no offset given; the node keeps its own");
    return;
  }
  for (int i = 0; i < 3; ++i)
  {
    this->ToolTipOffset[i] = offset[i];
  }
}

void vtkSCNXAcuvaneModuleNode::SetPlanningVolumeNode(vtkSCNXScalarVolumeNode* planVolNode)
{
  vtkSCNXScalarVolumeNode* previous = this->PlanningVolumeNode;
  // The observer manager gets the member's address because it sets the pointer itself along with
  // the observation. Assigning the member directly would leave the old volume observed.
  this->GetSCNXObserverManager()->SetObject(&this->PlanningVolumeNode, planVolNode);
  if (previous != this->PlanningVolumeNode)
  {
    // Sent only when the pointer really changed, so setting the same volume again causes no
    // refresh. InvokeEvent reports the change without raising the node's own modified time.
    this->InvokeEvent(vtkCommand::ModifiedEvent);
  }
}

void vtkSCNXAcuvaneModuleNode::SetValidationVolumeNode(vtkSCNXScalarVolumeNode* validationVolNode)
{
  vtkSCNXScalarVolumeNode* previous = this->ValidationVolumeNode;
  this->GetSCNXObserverManager()->SetObject(&this->ValidationVolumeNode, validationVolNode);
  if (previous != this->ValidationVolumeNode)
  {
    this->InvokeEvent(vtkCommand::ModifiedEvent);
  }
}

vtkSCNXScalarVolumeNode* vtkSCNXAcuvaneModuleNode::GetActiveVolumeNode()
{
  if (!this->VolumeInUse)
  {
    return nullptr;
  }
  // Strucmp ignores case, so "planning" selects the planning volume too. Another name gives null,
  // and so does a role whose volume is not set.
  if (vtksys::SystemTools::Strucmp(this->VolumeInUse, "Planning") == 0)
  {
    return this->PlanningVolumeNode;
  }
  if (vtksys::SystemTools::Strucmp(this->VolumeInUse, "Validation") == 0)
  {
    return this->ValidationVolumeNode;
  }
  return nullptr;
}

void vtkSCNXAcuvaneModuleNode::AddVolumeInformationToList(
  vtkSCNXScalarVolumeNode* volNode, const char* diskLocation, char* type)
{
  if (!volNode)
  {
    vtkErrorMacro("AddVolumeInformationToList: no volume given; nothing is recorded");
    return;
  }
  // Each call adds an entry without looking for an earlier one, so recording a volume twice lists
  // it twice.
  this->VolumeInformationList.push_back(
    { type ? type : "", diskLocation ? diskLocation : "", false, volNode });
}

// Follows the current step and falls back to the planning volume while validation has no volume.
// GetActiveVolumeNode instead follows the VolumeInUse name and has no such fallback.
vtkSCNXScalarVolumeNode* vtkSCNXAcuvaneModuleNode::GetWorkphaseVolumeNode()
{
  if (this->CurrentStep == WORKPHASE_VALIDATION && this->ValidationVolumeNode)
  {
    return this->ValidationVolumeNode;
  }
  return this->PlanningVolumeNode;
}

int vtkSCNXAcuvaneModuleNode::GetNumberOfSteps()
{
  return static_cast<int>(this->StepList->GetNumberOfValues());
}

const char* vtkSCNXAcuvaneModuleNode::GetStepName(int i)
{
  if (i < 0 || i >= this->GetNumberOfSteps())
  {
    return nullptr;
  }
  // The pointer leads into the list's own string and holds only until the list changes.
  return this->StepList->GetValue(i).c_str();
}

// Planning needs the planning volume and validation its own; calibration and insertion can be
// entered without either.
int vtkSCNXAcuvaneModuleNode::CanSwitchStep(int newStep)
{
  if (newStep < 0)
  {
    return 0;
  }
  if (newStep == WORKPHASE_PLANNING && !this->PlanningVolumeNode)
  {
    return 0;
  }
  return newStep == WORKPHASE_VALIDATION && !this->ValidationVolumeNode ? 0 : 1;
}

int vtkSCNXAcuvaneModuleNode::SwitchStep(int newStep)
{
  if (!this->CanSwitchStep(newStep))
  {
    return 0;
  }
  // Taken before CurrentStep is overwritten. Switching to the step already current makes both
  // equal, so the step before it is then forgotten.
  this->PreviousStep = this->CurrentStep;
  this->CurrentStep = newStep;

  this->PlanSCNXFiducialListNode->SetAllFiducialsVisibility(
    newStep == WORKPHASE_PLANNING ? 1 : 0);

  // CanSwitchStep has made sure that a validation volume is there. The other steps use the
  // planning volume; without one VolumeInUse keeps its former name.
  if (this->CurrentStep == WORKPHASE_VALIDATION)
  {
    this->SetVolumeInUse("Validation");
  }
  else if (this->PlanningVolumeNode)
  {
    this->SetVolumeInUse("Planning");
  }
  return 1;
}

// Reading the position also refreshes the PatientPosition member, which GetCurrentTablePosition
// uses without looking at the header itself, so this has to be called after a change of planning
// volume. A header without a known position keeps the last one found. Without a volume the answer
// is PPNA, but the member is not reset.
vtkSCNXAcuvaneModuleNode::PatientPositionEnum vtkSCNXAcuvaneModuleNode::GetPatientPosition()
{
  if (!this->PlanningVolumeNode)
  {
    return PPNA;
  }
  const PatientPositionEnum position = ReadPatientPosition(this->PlanningVolumeNode);
  if (position != PPNA)
  {
    this->PatientPosition = position;
  }
  return this->PatientPosition;
}

vtkSCNXAcuvaneModuleNode::SeriesRecord vtkSCNXAcuvaneModuleNode::ReadSeries(
  vtkSCNXVolumeNode* volume)
{
  SeriesRecord series;
  if (!volume)
  {
    return series;
  }
  const itk::MetaDataDictionary& dictionary = volume->GetMetaDataDictionary();
  // These are the DICOM tags Series Instance UID and, below, Series Description. A tag absent from
  // the header leaves its text empty, which IsOtherSeries takes as unknown.
  series.InstanceUID = HeaderText(dictionary, "0020|000e");
  series.Description = HeaderText(dictionary, "0008|103e");
  // A volume without a storage node, or with one of another kind, gives a null pointer here and an
  // empty File.
  auto* storage = vtkSCNXVolumeArchetypeStorageNode::SafeDownCast(volume->GetStorageNode());
  if (storage && storage->GetFileName())
  {
    series.File = storage->GetFileName();
  }
  return series;
}

std::string vtkSCNXAcuvaneModuleNode::GetOtherSeriesWarning()
{
  struct Role
  {
    const char* Done;
    const char* Volume;
    const SeriesRecord& Recorded;
    vtkSCNXScalarVolumeNode* Shown;
  };
  const Role roles[] = {
    { "planned", "the planning volume", this->ExperimentPlanningSeries, this->PlanningVolumeNode },
    { "validated", "the validation volume", this->ExperimentValidationSeries,
      this->ValidationVolumeNode },
  };
  std::string warning;
  for (const Role& role : roles)
  {
    const SeriesRecord shown = ReadSeries(role.Shown);
    if (role.Shown && IsOtherSeries(role.Recorded, shown))
    {
      // A planning mismatch reads: This experiment was planned on series "A" (/a), not on the
      // planning volume's series "B" (/b). A validation mismatch is then joined on with "; it was
      // ", so both make one sentence.
      warning += std::string(warning.empty() ? "This experiment was " : "; it was ") + role.Done +
        " on series " + SeriesLabel(role.Recorded) + ", not on " + role.Volume + "'s series " +
        SeriesLabel(shown);
    }
  }
  return warning;
}

vtkSCNXAcuvaneModuleNode::PatientPositionEnum vtkSCNXAcuvaneModuleNode::ReadPatientPosition(
  vtkSCNXVolumeNode* volume)
{
  if (!volume)
  {
    return PPNA;
  }
  // Read in place: the overlay asks on every refresh, and a DICOM header holds hundreds of tags.
  const itk::MetaDataDictionary& dictionary = volume->GetMetaDataDictionary();
  std::string text;
  if (dictionary.HasKey("0018|5100"))
  {
    itk::ExposeMetaData<std::string>(dictionary, "0018|5100", text);
  }
  // DICOM pads values to even length, so "HFP" arrives as "HFP " and would fail the exact
  // comparison below.
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());

  const std::pair<const char*, PatientPositionEnum> terms[] = {
    { "HFP", HFP }, { "HFS", HFS }, { "HFDR", HFDR }, { "HFDL", HFDL },
    { "FFDR", FFDR }, { "FFDL", FFDL }, { "FFP", FFP }, { "FFS", FFS },
  };
  for (const auto& term : terms)
  {
    if (text == term.first)
    {
      return term.second;
    }
  }
  return PPNA;
}

double vtkSCNXAcuvaneModuleNode::GetCurrentTablePosition()
{
  // Equal table readings count as the positive direction, so the factor is never zero and the
  // slice offset always has its effect.
  const double tableDirection = this->TableAtOverlay < this->TableAtScanner ? -1.0 : 1.0;
  const bool feetFirst = this->PatientPosition == FFDR || this->PatientPosition == FFDL ||
    this->PatientPosition == FFP || this->PatientPosition == FFS;
  const double patientDirection = feetFirst ? -1.0 : 1.0;
  // With the scanner reading 100, the overlay reading 50, the patient at 200 and a slice offset of
  // 10, the table direction is -1: head first gives 200 + 50 - 100 - 10 = 140, feet first 160. An
  // unknown position (PPNA) counts as head first.
  return this->PatientAtScanner + this->TableAtOverlay - this->TableAtScanner +
    tableDirection * patientDirection * this->CurrentSliceOffset;
}

double vtkSCNXAcuvaneModuleNode::GetEntryPointError()
{
  return Distance(this->ValidateEntryPoint, this->PlanEntryPoint);
}

double vtkSCNXAcuvaneModuleNode::GetTargetPointError()
{
  return Distance(this->ValidateTargetPoint, this->PlanTargetPoint);
}

double vtkSCNXAcuvaneModuleNode::GetActualPlanInsertionAngle()
{
  return InsertionAngle(this->PlanEntryPoint, this->PlanTargetPoint);
}

double vtkSCNXAcuvaneModuleNode::GetActualPlanInsertionDepth()
{
  return Distance(this->PlanTargetPoint, this->PlanEntryPoint);
}

double vtkSCNXAcuvaneModuleNode::GetValidationDepth()
{
  return Distance(this->ValidateTargetPoint, this->ValidateEntryPoint);
}

double vtkSCNXAcuvaneModuleNode::GetValidationAngle()
{
  return InsertionAngle(this->ValidateEntryPoint, this->ValidateTargetPoint);
}

double vtkSCNXAcuvaneModuleNode::GetInsertionDepthError()
{
  // Signed: positive when the validated needle is longer than the planned path, negative when it
  // is shorter.
  return this->GetValidationDepth() - this->GetActualPlanInsertionDepth();
}

double vtkSCNXAcuvaneModuleNode::GetInPlaneAngleError()
{
  // Lines, not directions: 179 degrees and 1 degree are 2 degrees apart.
  const double turn = this->GetValidationAngle() - this->GetActualPlanInsertionAngle();
  // Brings the difference into the range above -90 up to 90. A plan of 1 and a needle of 179
  // degrees differ by 178, which becomes -2; the other way round -178 becomes 2, and exactly -90
  // becomes 90.
  return turn > 90.0 ? turn - 180.0 : (turn <= -90.0 ? turn + 180.0 : turn);
}

double vtkSCNXAcuvaneModuleNode::GetLateralError()
{
  // Validated entry and target in the same place, as in a new node with both at zero, mean that no
  // needle was marked. The depth is then 0 and the result NaN instead of an error measured to the
  // origin.
  return this->GetValidationDepth() > 0.0
    ? vtkAcuvaneNeedlePath::LateralError(
        this->PlanEntryPoint, this->PlanTargetPoint, this->ValidateTargetPoint)
    : NoValue;
}

double vtkSCNXAcuvaneModuleNode::GetAlongPathError()
{
  // The same test as in GetLateralError, so that the two parts of the split are given or withheld
  // together.
  return this->GetValidationDepth() > 0.0
    ? vtkAcuvaneNeedlePath::AlongPathError(
        this->PlanEntryPoint, this->PlanTargetPoint, this->ValidateTargetPoint)
    : NoValue;
}

double vtkSCNXAcuvaneModuleNode::GetAngleError3D()
{
  return vtkAcuvaneNeedlePath::AngleBetween(this->PlanEntryPoint, this->PlanTargetPoint,
    this->ValidateEntryPoint, this->ValidateTargetPoint);
}

double vtkSCNXAcuvaneModuleNode::GetNeedleBend()
{
  // Turns the flat list of coordinates into points, in the order they were added. With no shaft
  // points Bend gets an empty list.
  std::vector<vtkAcuvaneNeedlePath::Point> shaft;
  for (int i = 0; i < this->GetNumberOfValidateShaftPoints(); ++i)
  {
    const double* point = this->GetValidateShaftPoint(i);
    shaft.push_back({ point[0], point[1], point[2] });
  }
  return vtkAcuvaneNeedlePath::Bend(this->ValidateEntryPoint, this->ValidateTargetPoint, shaft);
}

// The pointer leads into the vector, so adding or removing shaft points makes it invalid; an index
// out of range gives null.
const double* vtkSCNXAcuvaneModuleNode::GetValidateShaftPoint(int i)
{
  return i >= 0 && i < this->GetNumberOfValidateShaftPoints()
    ? this->ValidateShaftPoints.data() + 3 * i
    : nullptr;
}

bool vtkSCNXAcuvaneModuleNode::AddValidateShaftPoint(const double point[3])
{
  // StudyEntries gives the same limit to the field that stores the points, so a full list still
  // fits what a file may hold.
  if (this->GetNumberOfValidateShaftPoints() >= MaximumShaftPoints)
  {
    return false;
  }
  // `point` must not come from GetValidateShaftPoint: inserting a vector's own elements into
  // itself by iterators is not allowed.
  this->ValidateShaftPoints.insert(this->ValidateShaftPoints.end(), point, point + 3);
  this->Modified();
  return true;
}

void vtkSCNXAcuvaneModuleNode::RemoveAllValidateShaftPoints()
{
  // Clearing an empty list sends no modified event.
  if (!this->ValidateShaftPoints.empty())
  {
    this->ValidateShaftPoints.clear();
    this->Modified();
  }
}

void vtkSCNXAcuvaneModuleNode::ClearStudyRecord()
{
  this->RemoveAllValidateShaftPoints();
  this->SetOperator(nullptr);
  this->SetCondition(nullptr);
  this->SetTarget(nullptr);
  this->SetNote(nullptr);
  // A count of -1 stays apart from a real count of zero passes or scans.
  this->SetPasses(-1);
  this->SetControlScans(-1);
  this->SetOutcome(nullptr);
}

bool vtkSCNXAcuvaneModuleNode::SetOutcome(const char* outcome)
{
  std::string text = outcome ? outcome : "";
  // Stores one spelling, so "Hit" becomes "hit". The unsigned char matters: tolower is undefined
  // for the negative values a plain char can take.
  std::transform(text.begin(), text.end(), text.begin(),
    [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Null or empty text clears the outcome. Another word is refused before anything changes, and
  // when a file is loaded that refusal comes back through the Outcome field's reader.
  if (!text.empty() && text != "hit" && text != "miss")
  {
    return false;
  }
  if (text != this->Outcome)
  {
    this->Outcome = text;
    this->Modified();
  }
  return true;
}

void vtkSCNXAcuvaneModuleNode::SaveClibration(ostream& of)
{
  CalibrationEntries().Write(of, *this, FileIndent, "");
  // Within an experiment these and the version come after the experiment's own entries, so
  // that the experiment's order stays as it was.
  if (!this->SavingExperiment)
  {
    this->SaveMeasuredCalibration(of);
    VersionEntries().Write(of, *this, FileIndent, "");
  }
  of.flush();
}

bool vtkSCNXAcuvaneModuleNode::LoadCalibration(istream& file)
{
  // IsFileKey tells the parser which keys belong to this kind of file; false leaves out those
  // found only in experiments.
  const vtkAcuvaneKeyValueFile entries(
    file, [](const std::string& key) { return IsFileKey(key, false); });
  this->FileVersion.clear();
  VersionEntries().Read(entries, *this, ReadIndent);
  // Must come before the two reads below: a file without a monitor size or point calibration would
  // otherwise leave the previous ones standing beside the new calibration.
  this->ForgetMeasuredCalibration();
  MonitorSizeEntries().Read(entries, *this, ReadIndent);
  PointCalibrationEntries().Read(entries, *this, ReadIndent);
  // Only the calibration entries decide the answer. Version, monitor size and point calibration
  // have been replaced by then, even when this returns false.
  return CalibrationEntries().Read(entries, *this, ReadIndent);
}

void vtkSCNXAcuvaneModuleNode::SaveExperiment(ostream& of)
{
  // Through the virtual slot: a subclass's calibration takes part.
  this->SavingExperiment = true;
  this->SaveClibration(of);
  // Has to be reset, or a calibration saved on its own later would lack its measured part and its
  // version.
  this->SavingExperiment = false;
  ExperimentEntries().Write(of, *this, FileIndent, "");
  SeriesEntries().Write(of, *this, FileIndent, "");
  StudyEntries().Write(of, *this, FileIndent, "");
  this->SaveMeasuredCalibration(of);
  VersionEntries().Write(of, *this, FileIndent, "");
  of.flush();
}

bool vtkSCNXAcuvaneModuleNode::LoadExperiment(istream& file)
{
  // Through the virtual slot, a subclass's calibration takes part; it is optional for an
  // experiment: its result is not part of the answer. The table reads the stream again from
  // its beginning.
  this->LoadCalibration(file);
  const vtkAcuvaneKeyValueFile entries(
    file, [](const std::string& key) { return IsFileKey(key, true); });
  this->ExperimentPlanningSeries = this->ExperimentValidationSeries = SeriesRecord();
  SeriesEntries().Read(entries, *this, ReadIndent);
  // Clears before reading, so a file without study entries ends with an empty record and not with
  // that of the experiment before.
  this->ClearStudyRecord();
  StudyEntries().Read(entries, *this, ReadIndent);
  this->FileVersion.clear();
  VersionEntries().Read(entries, *this, ReadIndent);
  // The answer depends on the experiment's own entries; series, study record and version may be
  // absent without making it false.
  return ExperimentEntries().Read(entries, *this, ReadIndent);
}

bool vtkSCNXAcuvaneModuleNode::LoadCalibrationFile(const char* fileName)
{
  return this->LoadFile(fileName, false, nullptr);
}

bool vtkSCNXAcuvaneModuleNode::LoadExperimentFile(
  const char* fileName, const std::function<void()>& beforeChange)
{
  return this->LoadFile(fileName, true, beforeChange);
}

bool vtkSCNXAcuvaneModuleNode::LoadExperimentWhole(
  istream& in, const std::function<void()>& beforeChange)
{
  const vtkAcuvaneKeyValueFile entries(
    in, [](const std::string& key) { return IsFileKey(key, true); });
  // A stream with an overlong line is refused here as a whole, before LoadEntries looks at any
  // value and before beforeChange is called.
  if (entries.GetLongLineNumber())
  {
    vtkErrorMacro(<< vtkInputFile::Refusal(ExperimentStreamName,
                    vtkAcuvaneKeyValueFile::LongLineReason(entries.GetLongLineNumber())));
    return false;
  }
  return this->LoadEntries(entries, ExperimentStreamName, true, beforeChange);
}

bool vtkSCNXAcuvaneModuleNode::LoadFile(
  const char* fileName, bool experiment, const std::function<void()>& beforeChange)
{
  std::string message;
  // Open returns null when the file is refused and leaves the reason in `message`; the node has
  // not been touched at that point.
  const std::unique_ptr<vtkAcuvaneKeyValueFile> entries =
    vtkAcuvaneKeyValueFile::Open(fileName, message,
      [experiment](const std::string& key) { return IsFileKey(key, experiment); });
  if (!entries)
  {
    vtkErrorMacro(<< message);
    return false;
  }
  return this->LoadEntries(*entries, fileName, experiment, beforeChange);
}

// Loads in two passes over the same parts: Check on a scratch node, then Read on this one. A new
// group of entries has to be added to the parts here and to IsFileKey.
bool vtkSCNXAcuvaneModuleNode::LoadEntries(const vtkAcuvaneKeyValueFile& entries,
  const char* source, bool experiment, const std::function<void()>& beforeChange)
{
  struct Part
  {
    // A reference is enough because each format is a static object that lives as long as the
    // program.
    const FileFormat& Format;
    bool Required;
  };
  // Calibration entries are required of a calibration file but optional in an experiment, where
  // the experiment entries are the required ones.
  std::vector<Part> parts = { { CalibrationEntries(), !experiment } };
  if (experiment)
  {
    parts.push_back({ ExperimentEntries(), true });
    parts.push_back({ SeriesEntries(), false });
    parts.push_back({ StudyEntries(), false });
  }
  parts.push_back({ MonitorSizeEntries(), false });
  parts.push_back({ PointCalibrationEntries(), false });
  parts.push_back({ VersionEntries(), false });
  // Every value is tried on a scratch node first: the node changes only when all of them read.
  vtkNew<vtkSCNXAcuvaneModuleNode> scratch;
  for (const Part& part : parts)
  {
    // An empty reason means that the part reads. The first refusal ends the load with the node as
    // it was and beforeChange not called.
    const std::string reason = part.Format.Check(entries, *scratch, ReadIndent, part.Required);
    if (!reason.empty())
    {
      vtkErrorMacro(<< vtkInputFile::Refusal(source, reason));
      return false;
    }
  }
  // Runs once the load is certain to go ahead and before the first change, so the callback still
  // sees the old state, for example to keep a copy of it.
  if (beforeChange)
  {
    beforeChange();
  }
  if (experiment)
  {
    // A file without series entries must not inherit those of the one loaded before.
    this->ExperimentPlanningSeries = this->ExperimentValidationSeries = SeriesRecord();
    // Nor the study record or shaft of the one before.
    this->ClearStudyRecord();
  }
  // As in LoadCalibration, these are emptied first so that entries the file lacks do not survive
  // from the last load.
  this->FileVersion.clear();
  this->ForgetMeasuredCalibration();
  for (const Part& part : parts)
  {
    // The result needs no test, since the same entries have just passed Check.
    part.Format.Read(entries, *this, ReadIndent);
  }
  return true;
}

bool vtkSCNXAcuvaneModuleNode::IsFileKey(const std::string& key, bool experiment)
{
  // The keys found only in experiments count only when `experiment` is set, so a calibration file
  // does not claim a key such as TiltAngle.
  return CalibrationEntries().Find(key, ReadIndent) || VersionEntries().Find(key, ReadIndent) ||
    MonitorSizeEntries().Find(key, ReadIndent) ||
    PointCalibrationEntries().Find(key, ReadIndent) ||
    (experiment &&
      (ExperimentEntries().Find(key, ReadIndent) || SeriesEntries().Find(key, ReadIndent) ||
        StudyEntries().Find(key, ReadIndent)));
}

// Rotation, flips and references are read through their setters; lists and points go straight
// into the members.
const vtkSCNXAcuvaneModuleNode::FileFormat& vtkSCNXAcuvaneModuleNode::SceneAttributes()
{
  // Built once, at the first call. The keys are the attribute names in saved scenes, so renaming
  // one would make the value in older scenes go unread.
  static const FileFormat format = {
    VolumeReference("PlanningVolumeRef", &Node::GetPlanningVolumeRef, &Node::SetPlanningVolumeRef),
    VolumeReference(
      "ValidationVolumeRef", &Node::GetValidationVolumeRef, &Node::SetValidationVolumeRef),
    Field::Flag("SecondMonitorVerticalFlip", &Node::GetSecondMonitorVerticalFlip,
      &Node::SetSecondMonitorVerticalFlip),
    Field::Flag("SecondMonitorHorizontalFlip", &Node::GetSecondMonitorHorizontalFlip,
      &Node::SetSecondMonitorHorizontalFlip),
    Field::List("SecondMonitorTranslation", &Node::SecondMonitorTranslation, 2),
    Field::Number(
      "SecondMonitorRotation", &Node::GetSecondMonitorRotation, &Node::SetSecondMonitorRotation),
    Field::List("SecondMonitorRotationCenter", &Node::SecondMonitorRotationCenter, 2),
    Field::List("PlanEntryPoint", &Node::PlanEntryPoint, 3),
    Field::List("PlanTargetPoint", &Node::PlanTargetPoint, 3),
    Field::List("ValidateEntryPoint", &Node::ValidateEntryPoint, 3),
    Field::List("ValidateTargetPoint", &Node::ValidateTargetPoint, 3),
    // The table readings travel with the calibration file; the scene only shows them.
    Field::Number("TableAtScanner", &Node::GetTableAtScanner, nullptr),
    Field::Number("TableAtOverlay", &Node::GetTableAtOverlay, nullptr),
  };
  return format;
}

const vtkSCNXAcuvaneModuleNode::FileFormat& vtkSCNXAcuvaneModuleNode::CalibrationEntries()
{
  // The lines are written in this order. Unlike in SceneAttributes, the fields are bound to the
  // members themselves and not to their setters.
  static const FileFormat format = {
    Field::Number("SecondMonitorRotation", &Node::SecondMonitorRotation),
    Field::List("SecondMonitorRotationCenter", &Node::SecondMonitorRotationCenter, 2),
    Field::List("SecondMonitorTranslation", &Node::SecondMonitorTranslation, 2),
    Field::Flag("SecondMonitorHorizontalFlip", &Node::SecondMonitorHorizontalFlip),
    Field::Flag("SecondMonitorVerticalFlip", &Node::SecondMonitorVerticalFlip),
    Field::Number("TableAtScanner", &Node::TableAtScanner),
    Field::Number("TableAtOverlay", &Node::TableAtOverlay),
    Field::Number("PatientAtScanner", &Node::PatientAtScanner),
    Field::Number("CurrentSliceOffset", &Node::CurrentSliceOffset),
    Field::Integer("HardwareIndex", &Node::HardwareIndex),
  };
  return format;
}

const vtkSCNXAcuvaneModuleNode::FileFormat& vtkSCNXAcuvaneModuleNode::ExperimentEntries()
{
  // Field::Optional takes the breath-hold fraction out of what an experiment must hold, so a file
  // without that line still loads.
  static const FileFormat format = {
    Field::List("PlanEntryPoint", &Node::PlanEntryPoint, 3),
    Field::List("PlanTargetPoint", &Node::PlanTargetPoint, 3),
    Field::Number("TiltAngle", &Node::TiltAngle),
    Field::List("ValidateEntryPoint", &Node::ValidateEntryPoint, 3),
    Field::List("ValidateTargetPoint", &Node::ValidateTargetPoint, 3),
    Field::Number("TimeOnCalibrateStep", &Node::TimeOnCalibrateStep),
    Field::Number("TimeOnPlanStep", &Node::TimeOnPlanStep),
    Field::Number("TimeOnInsertStep", &Node::TimeOnInsertStep),
    Field::Number("TimeOnValidateStep", &Node::TimeOnValidateStep),
    Field::Optional(Field::Number("BreathHoldInGateFraction", &Node::BreathHoldInGateFraction)),
  };
  return format;
}

const vtkSCNXAcuvaneModuleNode::FileFormat& vtkSCNXAcuvaneModuleNode::SeriesEntries()
{
  using Record = SeriesRecord;
  // The volume getter and the record in one entry must belong to the same role, or
  // GetOtherSeriesWarning would compare a volume with the other role's series.
  static const FileFormat format = {
    SeriesPart("PlanningSeriesInstanceUID", &Node::GetPlanningVolumeNode,
      &Node::ExperimentPlanningSeries, &Record::InstanceUID),
    SeriesPart("PlanningSeriesDescription", &Node::GetPlanningVolumeNode,
      &Node::ExperimentPlanningSeries, &Record::Description),
    SeriesPart("PlanningVolumeFile", &Node::GetPlanningVolumeNode,
      &Node::ExperimentPlanningSeries, &Record::File),
    SeriesPart("ValidationSeriesInstanceUID", &Node::GetValidationVolumeNode,
      &Node::ExperimentValidationSeries, &Record::InstanceUID),
    SeriesPart("ValidationSeriesDescription", &Node::GetValidationVolumeNode,
      &Node::ExperimentValidationSeries, &Record::Description),
    SeriesPart("ValidationVolumeFile", &Node::GetValidationVolumeNode,
      &Node::ExperimentValidationSeries, &Record::File),
  };
  return format;
}

// A size reads only as two positive finite numbers: a zero or negative one would make the
// overlay's scale singular or mirror it.
const vtkSCNXAcuvaneModuleNode::FileFormat& vtkSCNXAcuvaneModuleNode::MonitorSizeEntries()
{
  const auto positivePair = [](const char* key, double(Node::*member)[2]) {
    return Field(key, vtkAcuvaneKeyValueKind::List,
      [member](ostream& out, Node& node) {
        vtkAcuvaneKeyValueFile::WriteNumbers(out, node.*member, 2);
      },
      [member](Node& node, const std::string& text) {
        // Asking for up to three numbers makes one too many visible: "300 200 100" comes back with
        // size 3 and is refused instead of being cut to a pair.
        const std::vector<double> numbers = vtkAcuvaneKeyValueFile::ReadNumbers(text, 3);
        if (numbers.size() != 2 || !IsPositivePair(numbers.data()))
        {
          return false;
        }
        // Reached only with a valid pair, so a refused line leaves the member as it was.
        std::copy(numbers.begin(), numbers.end(), node.*member);
        return true;
      });
  };
  static const FileFormat format = {
    positivePair("MonitorPhysicalSizeMM", &Node::MonitorPhysicalSizeMM),
    positivePair("MonitorPixelResolution", &Node::MonitorPixelResolution),
  };
  return format;
}

const vtkSCNXAcuvaneModuleNode::FileFormat& vtkSCNXAcuvaneModuleNode::PointCalibrationEntries()
{
  // A number, whole number or flag of the record, written in the stream's formatting.
  const auto value = [](const char* key, vtkAcuvaneKeyValueKind kind, auto member) {
    // The member's type is deduced, so this one helper serves the double, int and bool members of
    // the record; `kind` has to match that type.
    return Field(
      key, kind, [member](ostream& out, Node& node) { out << node.PointCalibration.*member; },
      [member](Node& node, const std::string& text) {
        return vtkAcuvaneKeyValueFile::ReadValue(text, node.PointCalibration.*member);
      });
  };
  using Record = PointCalibrationRecord;
  using Kind = vtkAcuvaneKeyValueKind;
  static const FileFormat format = {
    value("PointCalibrationResidualRMS", Kind::Number, &Record::ResidualRMS),
    value("PointCalibrationWorstPair", Kind::Integer, &Record::WorstPair),
    value("PointCalibrationWorstResidual", Kind::Number, &Record::WorstResidual),
    // As many numbers as pairs were marked.
    Field(
      "PointCalibrationLeaveOneOut", Kind::List,
      [](ostream& out, Node& node) {
        const std::vector<double>& errors = node.PointCalibration.LeaveOneOutErrors;
        vtkAcuvaneKeyValueFile::WriteNumbers(out, errors.data(), static_cast<int>(errors.size()));
      },
      [](Node& node, const std::string& text) {
        std::vector<double> errors = vtkAcuvaneKeyValueFile::ReadNumbers(text, 1000);
        // A line that yields no numbers is refused before the move below, so the errors held until
        // then are kept.
        if (errors.empty())
        {
          return false;
        }
        node.PointCalibration.LeaveOneOutErrors = std::move(errors);
        return true;
      }),
    value("PointCalibrationScale", Kind::Number, &Record::Scale),
    value("PointCalibrationChangedByHand", Kind::Flag, &Record::ChangedByHand),
  };
  return format;
}

// Writes only what has been measured. A size of zero must stay out of the file, because
// MonitorSizeEntries refuses it on reading; leaving the lines out loads as "none", since the
// loaders forget the old values first.
void vtkSCNXAcuvaneModuleNode::SaveMeasuredCalibration(ostream& of)
{
  if (this->HasMonitorSize())
  {
    MonitorSizeEntries().Write(of, *this, FileIndent, "");
  }
  if (this->HasPointCalibration())
  {
    PointCalibrationEntries().Write(of, *this, FileIndent, "");
  }
}

// Zeros are what HasMonitorSize takes for no size. Unlike ClearMonitorSize this sends no modified
// event, as it is one step of a load.
void vtkSCNXAcuvaneModuleNode::ForgetMeasuredCalibration()
{
  std::fill_n(this->MonitorPhysicalSizeMM, 2, 0.0);
  std::fill_n(this->MonitorPixelResolution, 2, 0.0);
  this->PointCalibration = PointCalibrationRecord();
}

bool vtkSCNXAcuvaneModuleNode::SetMonitorSize(const double sizeMM[2], const double pixels[2])
{
  // One bad number among the four refuses them all, so size and resolution always change together.
  if (!sizeMM || !pixels || !IsPositivePair(sizeMM) || !IsPositivePair(pixels))
  {
    return false;
  }
  // Setting the values already held succeeds without a modified event.
  if (!std::equal(sizeMM, sizeMM + 2, this->MonitorPhysicalSizeMM) ||
    !std::equal(pixels, pixels + 2, this->MonitorPixelResolution))
  {
    std::copy_n(sizeMM, 2, this->MonitorPhysicalSizeMM);
    std::copy_n(pixels, 2, this->MonitorPixelResolution);
    this->Modified();
  }
  return true;
}

void vtkSCNXAcuvaneModuleNode::ClearMonitorSize()
{
  if (this->HasMonitorSize())
  {
    std::fill_n(this->MonitorPhysicalSizeMM, 2, 0.0);
    std::fill_n(this->MonitorPixelResolution, 2, 0.0);
    this->Modified();
  }
}

bool vtkSCNXAcuvaneModuleNode::HasMonitorSize()
{
  // Both pairs are needed, because millimetres per pixel cannot be worked out from one of them.
  return IsPositivePair(this->MonitorPhysicalSizeMM) && IsPositivePair(this->MonitorPixelResolution);
}

void vtkSCNXAcuvaneModuleNode::SetPointCalibration(const PointCalibrationRecord& record)
{
  this->PointCalibration = record;
  this->Modified();
}

void vtkSCNXAcuvaneModuleNode::MarkCalibrationChangedByHand()
{
  // Without a record there is nothing to mark, and a second change by hand sends no further event.
  // The mark stays until a new record is set or the measured calibration is forgotten.
  if (this->HasPointCalibration() && !this->PointCalibration.ChangedByHand)
  {
    this->PointCalibration.ChangedByHand = true;
    this->Modified();
  }
}

// The split and the bend are written for whoever reads the file alone; a load computes them
// again from the points.
const vtkSCNXAcuvaneModuleNode::FileFormat& vtkSCNXAcuvaneModuleNode::StudyEntries()
{
  // The measurement fields have a getter and no setter, so their values in a file do not reach the
  // node. Outcome goes through SetOutcome on reading, so a word other than hit or miss is refused
  // there as well.
  static const FileFormat format = {
    Field::Points("ValidateShaftPoints", &Node::ValidateShaftPoints, MaximumShaftPoints),
    Field::Measurement("LateralError", &Node::GetLateralError),
    Field::Measurement("AlongPathError", &Node::GetAlongPathError),
    Field::Measurement("AngleError3D", &Node::GetAngleError3D),
    Field::Measurement("NeedleBend", &Node::GetNeedleBend),
    Field::Text("Operator", &Node::GetOperator, &Node::SetOperator),
    Field::Text("Condition", &Node::GetCondition, &Node::SetCondition),
    Field::Text("Target", &Node::GetTarget, &Node::SetTarget),
    Field::OptionalCount("Passes", &Node::Passes),
    Field::OptionalCount("ControlScans", &Node::ControlScans),
    { "Outcome", vtkAcuvaneKeyValueKind::Text,
      [](ostream& out, Node& node) { out << node.Outcome; },
      [](Node& node, const std::string& text) { return node.SetOutcome(text.c_str()); } },
    Field::Text("Note", &Node::GetNote, &Node::SetNote),
  };
  return format;
}

const vtkSCNXAcuvaneModuleNode::FileFormat& vtkSCNXAcuvaneModuleNode::VersionEntries()
{
  // Writing takes the running build's description, not FileVersion, so a file loaded and saved
  // again carries the version that saved it. FileVersion tells what wrote the file loaded last and
  // is empty when that file did not say.
  static const FileFormat format = {
    { "AcuvaneVersion", vtkAcuvaneKeyValueKind::Text,
      [](ostream& out, Node&) { out << vtkLineEscape::Escape(vtkBuildVersion::GetDescription()); },
      [](Node& node, const std::string& text) {
        node.FileVersion = vtkLineEscape::Unescape(text);
        return true;
      } },
  };
  return format;
}
