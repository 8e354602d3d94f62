#include "vtkAcuvaneModuleLogic.h"

#include "vtkInputFile.h"
#include "vtkAcuvaneKeyValueFile.h"
#include "vtkAcuvaneTrackerConfigurationFile.h"
#include "vtkFilePath.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkLumoraVolumeLoader.h"
#include "vtkObserverManager.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXSliceNode.h"

#include <vtkCallbackCommand.h>
#include <vtkImageData.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtksys/SystemTools.hxx>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

vtkObjectFactoryNewMacro(vtkAcuvaneModuleLogic);

vtkAcuvaneModuleLogic::vtkAcuvaneModuleLogic() = default;

vtkAcuvaneModuleLogic::~vtkAcuvaneModuleLogic()
{
  if (this->AcuvaneModuleNode)
  {
    this->GetSCNXObserverManager()->SetObject(&this->AcuvaneModuleNode, nullptr);
    this->InvokeEvent(vtkCommand::ModifiedEvent);
  }
}

vtkSCNXAcuvaneModuleNode* vtkAcuvaneModuleLogic::GetAcuvaneModuleNode()
{
  vtkDebugMacro(<< "returning AcuvaneModuleNode address " << this->AcuvaneModuleNode);
  return this->AcuvaneModuleNode;
}

void vtkAcuvaneModuleLogic::SetAndObserveAcuvaneModuleNode(vtkSCNXAcuvaneModuleNode* n)
{
  vtkSCNXAcuvaneModuleNode* old = this->AcuvaneModuleNode;
  this->GetSCNXObserverManager()->SetAndObserveObject(&this->AcuvaneModuleNode, n);
  if (this->AcuvaneModuleNode != old)
  {
    this->InvokeEvent(vtkCommand::ModifiedEvent);
  }
}

vtkSCNXScalarVolumeNode* vtkAcuvaneModuleLogic::AddVolumeToScene(
  vtkLumoraApplication* app, const char* fileName, vtkSCNXAcuvaneModuleNode::VolumeType type)
{
  if (!fileName)
  {
    vtkErrorMacro("AddVolumeToScene: invalid filename");
    return nullptr;
  }
  const std::string volumeName = vtkFilePath::Name(fileName);
  vtkSCNXScalarVolumeNode* volumeNode = this->AddArchetypeVolume(app, fileName, volumeName.c_str());
  this->SetAutoScaleScalarVolume(volumeNode);
  this->SetSliceViewFromVolume(app, volumeNode);
  if (!volumeNode)
  {
    return nullptr;
  }

  vtkSCNXAcuvaneModuleNode* node = this->AcuvaneModuleNode;
  if (!node)
  {
    // The volume is in the scene; only the role cannot be recorded.
    vtkErrorMacro("AddVolumeToScene: no parameter node; " << volumeName << " has no role");
  }
  else
  {
    char other[] = "Other";
    char planning[] = "Planning";
    char validation[] = "Validation";
    switch (type)
    {
      case vtkSCNXAcuvaneModuleNode::VOL_GENERIC:
        node->AddVolumeInformationToList(volumeNode, fileName, other);
        break;
      case vtkSCNXAcuvaneModuleNode::VOL_CALIBRATE_PLAN:
        node->SetPlanningVolumeNode(volumeNode);
        node->SetPlanningVolumeRef(volumeNode->GetID());
        node->AddVolumeInformationToList(volumeNode, fileName, planning);
        break;
      case vtkSCNXAcuvaneModuleNode::VOL_VALIDATION:
        node->SetValidationVolumeNode(volumeNode);
        node->SetValidationVolumeRef(volumeNode->GetID());
        node->AddVolumeInformationToList(volumeNode, fileName, validation);
        break;
      default:
        vtkErrorMacro("AddVolumeToScene: unknown volume type: " << static_cast<int>(type));
        break;
    }
  }
  volumeNode->Modified();
  this->Modified();
  return volumeNode;
}

vtkSCNXScalarVolumeNode* vtkAcuvaneModuleLogic::AddArchetypeVolume(
  vtkLumoraApplication* vtkNotUsed(app), const char* fileName, const char* volumeName)
{
  // The host's one way of bringing a volume file into a scene; the reports are the module's.
  vtkNew<vtkLumoraVolumeLoader> loader;
  loader->SetDebug(this->GetDebug());
  loader->AddObserver(vtkCommand::ProgressEvent, this->GetLogicCallbackCommand());
  vtkDebugMacro("AddArchetypeVolume: about to read data into scalar node " << volumeName);
  const vtkLumoraVolumeLoader::Result result =
    loader->Load(this->GetSCNXScene(), fileName, volumeName);
  vtkDebugMacro("AddArchetypeVolume: finished reading data into scalarNode");
  switch (result)
  {
    case vtkLumoraVolumeLoader::NotAVolumeFile:
      vtkErrorMacro("AddArchetypeVolume: can't read this kind of file: " << fileName);
      return nullptr;
    case vtkLumoraVolumeLoader::NoScene:
      vtkErrorMacro("AddArchetypeVolume: no scene to add " << fileName << " to");
      return nullptr;
    case vtkLumoraVolumeLoader::Loaded:
      return loader->GetVolumeNode();
    default:
      // A file that was accepted but not read keeps its nodes in the scene; a volume without an
      // image takes no role (the loader has told the operator why).
      vtkErrorMacro("AddArchetypeVolume: could not read " << fileName);
      return nullptr;
  }
}

void vtkAcuvaneModuleLogic::SetAutoScaleScalarVolume(vtkSCNXScalarVolumeNode* volumeNode)
{
  if (!volumeNode)
  {
    vtkErrorMacro("Invalid volumeNode in SetAutoScaleScalarVolume");
    return;
  }
  vtkSCNXScalarVolumeDisplayNode* displayNode = volumeNode->GetScalarVolumeDisplayNode();
  if (!displayNode)
  {
    vtkErrorMacro("Invalid displayNode in SetAutoScaleScalarVolume");
    return;
  }
  // Computing once with automatic levels on and switching them off again freezes the window
  // and level at the file's own values, else the data's; viewers hear of it once, at the end.
  displayNode->SetDisableModifiedEvent(1);
  displayNode->SetAutoWindowLevel(1);
  displayNode->SetAutoThreshold(0);
  displayNode->SetApplyThreshold(0);
  volumeNode->CalculateInitialLevels(nullptr, nullptr);
  displayNode->SetAutoWindowLevel(0);
  displayNode->SetAutoThreshold(0);
  displayNode->SetApplyThreshold(0);
  displayNode->SetDisableModifiedEvent(0);
  displayNode->Modified();
}

void vtkAcuvaneModuleLogic::SetSliceViewFromVolume(
  vtkLumoraApplication* vtkNotUsed(app), vtkSCNXVolumeNode* volumeNode)
{
  vtkLumoraApplicationLogic* appLogic = this->GetApplicationLogic();
  if (!volumeNode || !appLogic)
  {
    return;
  }
  vtkNew<vtkMatrix4x4> directions;
  volumeNode->GetIJKToRASDirectionMatrix(directions);
  int permutation[3];
  int flip[3];
  ComputePermutationFromOrientation(directions, permutation, flip);

  // P is the signed permutation nearest to the volume's axes; C = D * P^-1 is then the volume's
  // orientation with its axes reordered to R, A, S, so each view's standard axes (M) turned by
  // C follow the volume's own rows, columns and slices.
  vtkNew<vtkMatrix4x4> permute;
  for (int r = 0; r < 3; ++r)
  {
    permute->SetElement(r, r, 0.0);
  }
  for (int r = 0; r < 3; ++r)
  {
    permute->SetElement(r, permutation[r], flip[permutation[r]] ? -1.0 : 1.0);
  }
  permute->Invert();
  double c[16];
  vtkMatrix4x4::Multiply4x4(directions->GetData(), permute->GetData(), c);

  struct View
  {
    const char* Name;
    int Axes[3][2]; // (row, column) of the three non-zero elements
    double Signs[3];
  };
  const View views[] = { { "Red", { { 0, 0 }, { 1, 1 }, { 2, 2 } }, { -1, 1, 1 } },
    { "Yellow", { { 1, 0 }, { 2, 1 }, { 0, 2 } }, { -1, 1, 1 } },
    { "Green", { { 0, 0 }, { 2, 1 }, { 1, 2 } }, { -1, 1, 1 } } };
  for (const View& view : views)
  {
    vtkLumoraSliceLogic* sliceLogic = appLogic->GetSliceLogic(view.Name);
    vtkSCNXSliceNode* sliceNode = sliceLogic ? sliceLogic->GetSliceNode() : nullptr;
    if (!sliceNode)
    {
      continue;
    }
    vtkNew<vtkMatrix4x4> m;
    for (int i = 0; i < 3; ++i)
    {
      m->SetElement(i, i, 0.0);
    }
    for (int a = 0; a < 3; ++a)
    {
      m->SetElement(view.Axes[a][0], view.Axes[a][1], view.Signs[a]);
    }
    sliceNode->SetOrientationToReformat();
    double turned[16];
    vtkMatrix4x4::Multiply4x4(c, m->GetData(), turned);
    m->DeepCopy(turned);
    sliceNode->SetSliceToRAS(m);
    sliceNode->UpdateMatrices();
  }
}

void vtkAcuvaneModuleLogic::ComputePermutationFromOrientation(
  vtkMatrix4x4* matrix, int permutation[3], int flip[3])
{
  permutation[0] = 0;
  permutation[1] = 1;
  permutation[2] = 2;
  flip[0] = flip[1] = flip[2] = 0;
  if (!matrix)
  {
    return;
  }
  double v[3][3];
  for (int i = 0; i < 3; ++i)
  {
    for (int r = 0; r < 3; ++r)
    {
      v[i][r] = matrix->GetElement(r, i);
    }
  }
  const double determinant = vtkMath::Determinant3x3(v);
  const int odd = determinant < 0.0 ? 1 : 0;

  // Try every signed permutation whose handedness matches the matrix's and keep the one whose
  // trace against the matrix's columns is largest (the first one on ties).
  double maxTrace = -1e30;
  int best[4] = { 0, 0, 0, 0 };
  for (int i = 0; i < 3; ++i)
  {
    for (int j = 0; j < 2; ++j)
    {
      for (int k = 0; k < 2; ++k)
      {
        for (int l = 0; l < 2; ++l)
        {
          const double x = v[i][0];
          const double y = v[(i + 1 + j) % 3][1];
          const double z = v[(i + 2 - j) % 3][2];
          const double trace =
            x * (1 - 2 * k) + y * (1 - 2 * l) + z * (1 - 2 * (j ^ k ^ l ^ odd));
          if (trace > maxTrace)
          {
            maxTrace = trace;
            best[0] = i;
            best[1] = j;
            best[2] = k;
            best[3] = l;
          }
        }
      }
    }
  }
  const int i = best[0], j = best[1], k = best[2], l = best[3];
  permutation[0] = i;
  permutation[1] = (i + 1 + j) % 3;
  permutation[2] = (i + 2 - j) % 3;
  flip[permutation[0]] = k;
  flip[permutation[1]] = l;
  flip[permutation[2]] = j ^ k ^ l ^ odd;
}

void vtkAcuvaneModuleLogic::AdjustSliceView()
{
  this->TurnRedView(true);
}

void vtkAcuvaneModuleLogic::OrientSliceView()
{
  this->TurnRedView(false);
}

void vtkAcuvaneModuleLogic::TurnRedView(bool toMiddleSlice)
{
  vtkSCNXAcuvaneModuleNode* node = this->AcuvaneModuleNode;
  vtkSCNXScalarVolumeNode* volume = node ? node->GetPlanningVolumeNode() : nullptr;
  vtkImageData* image = volume ? volume->GetImageData() : nullptr;
  if (!image)
  {
    return;
  }
  // The patient lies as the shown scan says; a scan that does not say is taken as lying as the
  // planning scan (the same patient on the same table).
  vtkSCNXAcuvaneModuleNode::PatientPositionEnum position = node->GetPatientPosition();
  const vtkSCNXAcuvaneModuleNode::PatientPositionEnum shownPosition =
    vtkSCNXAcuvaneModuleNode::ReadPatientPosition(node->GetWorkphaseVolumeNode());
  if (shownPosition != vtkSCNXAcuvaneModuleNode::PPNA)
  {
    position = shownPosition;
  }

  vtkLumoraApplicationLogic* appLogic = this->GetApplicationLogic();
  vtkLumoraSliceLogic* redLogic = appLogic ? appLogic->GetSliceLogic("Red") : nullptr;
  vtkSCNXSliceNode* redNode = redLogic ? redLogic->GetSliceNode() : nullptr;
  if (!redNode)
  {
    vtkErrorMacro("AdjustSliceView: there is no Red slice view");
    return;
  }
  std::ostringstream printed;
  redNode->GetSliceToRAS()->Print(printed);
  // A state dump: for the message log, not the operator's status line.
  vtkLumoraApplication::GetInstance()->DetailMessage(printed.str().c_str());

  // The in-plane block turns the view so that the patient lies as on the scanner table:
  // supine and prone swap up and down, head and feet first swap left and right, and the
  // decubitus positions are quarter turns.
  using Node = vtkSCNXAcuvaneModuleNode;
  double block[4] = { 1, 0, 0, 1 };
  switch (position)
  {
    case Node::HFP:
      block[0] = 1, block[1] = 0, block[2] = 0, block[3] = -1;
      break;
    case Node::HFS:
      block[0] = -1, block[1] = 0, block[2] = 0, block[3] = 1;
      break;
    case Node::HFDR:
      block[0] = 0, block[1] = -1, block[2] = -1, block[3] = 0;
      break;
    case Node::HFDL:
      block[0] = 0, block[1] = 1, block[2] = 1, block[3] = 0;
      break;
    case Node::FFDR:
      block[0] = 0, block[1] = -1, block[2] = 1, block[3] = 0;
      break;
    case Node::FFDL:
      block[0] = 0, block[1] = 1, block[2] = -1, block[3] = 0;
      break;
    case Node::FFP:
      block[0] = -1, block[1] = 0, block[2] = 0, block[3] = -1;
      break;
    case Node::FFS:
    case Node::PPNA:
    default:
      break;
  }
  vtkNew<vtkMatrix4x4> m;
  m->SetElement(0, 0, block[0]);
  m->SetElement(0, 1, block[1]);
  m->SetElement(1, 0, block[2]);
  m->SetElement(1, 1, block[3]);

  // The view goes to the volume's middle slice: its RAS height is that of voxel (0, 0, nz / 2).
  int dims[3];
  image->GetDimensions(dims);
  vtkNew<vtkMatrix4x4> ijkToRAS;
  volume->GetRASToIJKMatrix(ijkToRAS);
  ijkToRAS->Invert();
  const double middle[4] = { 0.0, 0.0, static_cast<double>(dims[2] / 2), 1.0 };
  double ras[4];
  ijkToRAS->MultiplyPoint(middle, ras);
  m->SetElement(2, 3, ras[2]);

  const double keptOffset = redLogic->GetSliceOffset();
  redNode->SetSliceToRAS(m);
  if (!toMiddleSlice)
  {
    redLogic->SetSliceOffset(keptOffset);
  }
  // The new matrix puts the plane's centre at the RAS origin, where a scanner's volume seldom
  // lies: centre the view on its volume again (keeping the operator's zoom and pan), or the
  // image slides out of the view.
  redLogic->RefitSliceToBackground();
}

char* vtkAcuvaneModuleLogic::strrev(char* s, int n)
{
  if (!s || n < 0)
  {
    return s;
  }
  // s[n] is the exchange place; it becomes the terminator afterwards.
  for (int i = 0; i < n / 2; ++i)
  {
    s[n] = s[i];
    s[i] = s[n - 1 - i];
    s[n - 1 - i] = s[n];
  }
  s[n] = '\0';
  return s;
}

bool vtkAcuvaneModuleLogic::DoubleEqual(double val1, double val2)
{
  return std::fabs(val1 - val2) < 0.0001;
}

bool vtkAcuvaneModuleLogic::ReadConfigFile(istream& stream)
{
  return this->ReadConfiguration(stream, nullptr);
}

bool vtkAcuvaneModuleLogic::ReadConfigFile(const char* fileName)
{
  std::string contents, message;
  if (!vtkInputFile::ReadChosen(
        fileName, vtkAcuvaneKeyValueFile::MaximumFileSize, contents, message))
  {
    vtkErrorMacro(<< message);
    return false;
  }
  std::istringstream stream(contents);
  return this->ReadConfiguration(stream, fileName);
}

bool vtkAcuvaneModuleLogic::ReadConfiguration(istream& stream, const char* fileName)
{
  std::vector<std::string> messages;
  const bool read = vtkAcuvaneTrackerConfigurationFile::ReadIntoNode(
    stream, fileName, this->AcuvaneModuleNode, messages);
  for (const std::string& message : messages)
  {
    vtkErrorMacro(<< message);
  }
  return read;
}

void vtkAcuvaneModuleLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
