/// vtkSCNXAcuvaneModuleNode is the module's parameter node: the one scene node that holds the
/// overlay calibration, the needle plan, the validation result, the step times, the tracker set-up,
/// the workflow bookkeeping and the references to the planning and validation volumes.
///
/// Points (PlanEntryPoint, PlanTargetPoint, ValidateEntryPoint, ValidateTargetPoint) are scene RAS
/// coordinates in millimetres; angles are degrees, times seconds. The node owns a calibration
/// transform node and a plan fiducial list; the panel adds both to the scene. The two volume node
/// pointers are held through the base node's observer manager; volume information records hold
/// plain pointers (no reference).
#ifndef vtkSCNXAcuvaneModuleNode_h
#define vtkSCNXAcuvaneModuleNode_h

#include "vtkSCNXNode.h"

#include <vtkSmartPointer.h>

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class vtkAcuvaneKeyValueFile;
class vtkMatrix4x4;
class vtkSCNXFiducialListNode;
class vtkSCNXLinearTransformNode;
class vtkSCNXScalarVolumeNode;
class vtkSCNXVolumeNode;
class vtkStringArray;
template <typename Owner>
class vtkAcuvaneKeyValueTable;

/// One overlay monitor model: the physical size of its display area and the flips its mirror needs.
struct OverlayHardware
{
  std::string Name;
  double SizeX; // mm
  double SizeY; // mm
  bool FlipHorizontal;
  bool FlipVertical;
};

class vtkSCNXAcuvaneModuleNode : public vtkSCNXNode
{
public:
  static vtkSCNXAcuvaneModuleNode* New();
  vtkTypeMacro(vtkSCNXAcuvaneModuleNode, vtkSCNXNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    WORKPHASE_CALIBRATION = 0,
    WORKPHASE_PLANNING,
    WORKPHASE_INSERTION,
    WORKPHASE_VALIDATION
  };

  enum VolumeType
  {
    VOL_GENERIC = 0,
    VOL_CALIBRATE_PLAN,
    VOL_VALIDATION
  };

  /// The defined terms of the image attribute Patient Position; FFDR to FFS are feet first.
  enum PatientPositionEnum
  {
    PPNA = 0,
    HFP,
    HFS,
    HFDR,
    HFDL,
    FFDR,
    FFDL,
    FFP,
    FFS
  };

  vtkSCNXNode* CreateNodeInstance() override;
  void ReadXMLAttributes(const char** atts) override;
  void WriteXML(ostream& of, int indent) override;
  /// Takes over the volume references, the volume pointers and the workflow step bookkeeping of
  /// another parameter node; calibration, plan, validation, times and tracker set-up stay.
  void Copy(vtkSCNXNode* node) override;
  const char* GetNodeTagName() override { return "AV"; }
  /// Deliberately keeps PlanningVolumeRef and ValidationVolumeRef unchanged.
  void UpdateReferenceID(const char* oldID, const char* newID) override;

  ///@{
  /// Calibration and experiment files: one line per entry, ` Key="value"`; an experiment file is
  /// a calibration file followed by the experiment's own entries. The Load functions read the
  /// whole stream from its beginning, straight into the members (no modified event), and return
  /// true only when every key was found; for an experiment the calibration part is optional.
  /// SaveClibration keeps its spelling: scripts and subclasses (which write their own
  /// calibration part through it) know it by that name, and the calibration file is what it
  /// writes; SaveCalibration is the calibrate step's own operation.
  virtual void SaveClibration(ostream& of);
  virtual bool LoadCalibration(istream& file);
  virtual void SaveExperiment(ostream& of);
  virtual bool LoadExperiment(istream& file);
  ///@}
  /// The file forms of the loads, all or nothing: the file (vtkInputFile) must have every
  /// key the stream form needs, each value reading whole (no missing or extra numbers, no NaN or
  /// infinity, no word), and no line over 64 KiB. Otherwise the node is left as it was, the
  /// refusal ("Cannot read FILE: ...") is reported with vtkErrorMacro and the result is false.
  /// `beforeChange`, when given, runs once the file is known to read, just before the node
  /// takes its values (the panel resets its steps there).
  bool LoadCalibrationFile(const char* fileName);
  bool LoadExperimentFile(
    const char* fileName, const std::function<void()>& beforeChange = nullptr);
  /// The same for an experiment in a stream, read whole from its beginning ("Cannot read the
  /// experiment: ..." when refused).
  bool LoadExperimentWhole(istream& in, const std::function<void()>& beforeChange = nullptr);
  /// The version of the software that wrote the file loaded last, as both files record it in
  /// their last entry (AcuvaneVersion, vtkBuildVersion's description); empty before any load and
  /// after a file written before versions were recorded, which loads as before.
  const std::string& GetFileVersion() const { return this->FileVersion; }

  vtkGetMacro(SecondMonitorRotation, double);
  vtkSetMacro(SecondMonitorRotation, double);
  vtkGetVector2Macro(SecondMonitorRotationCenter, double);
  vtkSetVector2Macro(SecondMonitorRotationCenter, double);
  vtkGetMacro(SecondMonitorVerticalFlip, bool);
  vtkSetMacro(SecondMonitorVerticalFlip, bool);
  vtkGetMacro(SecondMonitorHorizontalFlip, bool);
  vtkSetMacro(SecondMonitorHorizontalFlip, bool);
  vtkGetVector2Macro(SecondMonitorTranslation, double);
  vtkSetVector2Macro(SecondMonitorTranslation, double);
  vtkGetMacro(TableAtScanner, double);
  vtkSetMacro(TableAtScanner, double);
  vtkGetMacro(TableAtOverlay, double);
  vtkSetMacro(TableAtOverlay, double);
  vtkGetMacro(PatientAtScanner, double);
  vtkSetMacro(PatientAtScanner, double);
  vtkGetMacro(CurrentSliceOffset, double);
  vtkSetMacro(CurrentSliceOffset, double);

  ///@{
  /// Row of the hardware list in use (default 0). Stored as given: neither checked against the
  /// list nor applied to the flips; the calibrate step does that.
  vtkGetMacro(HardwareIndex, int);
  vtkSetMacro(HardwareIndex, int);
  ///@}

  ///@{
  /// The monitor's size as the operator applied it (the calibrate page's "Update"): physical
  /// size in mm and the pixels it spans. Without one (the default, and after a hardware row is
  /// chosen) the overlay's scale is the hardware row's size over the screen's pixels.
  /// SetMonitorSize refuses a size or resolution that is not a positive finite number
  /// (false, nothing changed); a change raises Modified. The calibration file keeps an applied
  /// size (MonitorPhysicalSizeMM, MonitorPixelResolution); a file without them has none.
  bool SetMonitorSize(const double sizeMM[2], const double pixels[2]);
  void ClearMonitorSize();
  bool HasMonitorSize();
  const double* GetMonitorPhysicalSizeMM() { return this->MonitorPhysicalSizeMM; }
  const double* GetMonitorPixelResolution() { return this->MonitorPixelResolution; }
  ///@}

  /// What the last point calibration measured (vtkAcuvanePointCalibration): the RMS residual,
  /// the pair with the largest one (from 1) and that residual (mm), each pair's leave-one-out
  /// error (mm), the
  /// scale the pairs imply, and whether the calibration was changed by hand since (a nudge, a
  /// flip, a size). No pairs: not measured (the default, and after a file without these).
  struct PointCalibrationRecord
  {
    double ResidualRMS = 0.0;
    int WorstPair = 0;
    double WorstResidual = 0.0;
    std::vector<double> LeaveOneOutErrors;
    double Scale = 1.0;
    bool ChangedByHand = false;
  };
  ///@{
  /// The record as the calibration file keeps it (PointCalibration... keys); Set and Mark raise
  /// Modified.
  const PointCalibrationRecord& GetPointCalibration() const { return this->PointCalibration; }
  void SetPointCalibration(const PointCalibrationRecord& record);
  bool HasPointCalibration() const { return !this->PointCalibration.LeaveOneOutErrors.empty(); }
  /// Marks a measured calibration "changed by hand since"; nothing when not measured.
  void MarkCalibrationChangedByHand();
  ///@}

  vtkGetVector3Macro(PlanEntryPoint, double);
  vtkSetVector3Macro(PlanEntryPoint, double);
  vtkGetVector3Macro(PlanTargetPoint, double);
  vtkSetVector3Macro(PlanTargetPoint, double);
  vtkGetMacro(TiltAngle, double);
  vtkSetMacro(TiltAngle, double);
  vtkGetMacro(ReferenceBodyToolPort, int);
  vtkSetMacro(ReferenceBodyToolPort, int);
  vtkGetMacro(NeedleToolPort, int);
  vtkSetMacro(NeedleToolPort, int);
  vtkGetVector3Macro(ValidateEntryPoint, double);
  vtkSetVector3Macro(ValidateEntryPoint, double);
  vtkGetVector3Macro(ValidateTargetPoint, double);
  vtkSetVector3Macro(ValidateTargetPoint, double);
  vtkGetStringMacro(PlanningVolumeRef);
  vtkSetStringMacro(PlanningVolumeRef);
  vtkGetStringMacro(ValidationVolumeRef);
  vtkSetStringMacro(ValidationVolumeRef);

  ///@{
  /// "Planning" or "Validation" (compared ignoring case), or null.
  vtkGetStringMacro(VolumeInUse);
  vtkSetStringMacro(VolumeInUse);
  ///@}

  vtkSetMacro(TimeOnCalibrateStep, double);
  vtkGetMacro(TimeOnCalibrateStep, double);
  vtkSetMacro(TimeOnPlanStep, double);
  vtkGetMacro(TimeOnPlanStep, double);
  vtkSetMacro(TimeOnInsertStep, double);
  vtkGetMacro(TimeOnInsertStep, double);
  ///@{
  /// The fraction (0..1) of the insertion's tracked time the reference body spent in the
  /// breath-hold gate; -1 (the default) when no gate was measured. In the experiment file as
  /// BreathHoldInGateFraction, which older files lack.
  vtkSetMacro(BreathHoldInGateFraction, double);
  vtkGetMacro(BreathHoldInGateFraction, double);
  ///@}
  vtkSetMacro(TimeOnValidateStep, double);
  vtkGetMacro(TimeOnValidateStep, double);

  /// A new reference to the calibration transform node (the caller holds it).
  vtkSmartPointer<vtkSCNXLinearTransformNode> GetCalibrationSCNXTransformNode();
  /// The plan fiducial list; owned by this node.
  vtkSCNXFiducialListNode* GetPlanSCNXFiducialListNode();

  ///@{
  /// The matrix setters copy the elements into the node's own matrix, without a modified event;
  /// a null matrix is refused with an error and changes nothing.
  void SetSliceToRAS(vtkMatrix4x4* matrix);
  vtkMatrix4x4* GetSliceToRAS();
  /// True once SliceToRAS has been written (by SetSliceToRAS or in place); its identity default
  /// is no orientation of the "Red" view to go back to.
  bool HasSavedSliceToRAS();
  void SetTrackerToPhantomMatrix(vtkMatrix4x4* matrix);
  vtkMatrix4x4* GetTrackerToPhantomMatrix();
  void SetPhantomToImageRASMatrix(vtkMatrix4x4* matrix);
  vtkMatrix4x4* GetPhantomToImageRASMatrix();
  ///@}

  ///@{
  /// Copies three doubles; no modified event. A null offset is refused with an error.
  void SetToolTipOffset(double* offset);
  double* GetToolTipOffset() { return this->ToolTipOffset; }
  ///@}

  vtkSCNXScalarVolumeNode* GetPlanningVolumeNode() { return this->PlanningVolumeNode; }
  vtkSCNXScalarVolumeNode* GetValidationVolumeNode() { return this->ValidationVolumeNode; }

  ///@{
  /// Stored through the observer manager; a changed pointer raises ModifiedEvent on this node.
  void SetPlanningVolumeNode(vtkSCNXScalarVolumeNode* planVolNode);
  void SetValidationVolumeNode(vtkSCNXScalarVolumeNode* validationVolNode);
  ///@}

  /// The volume named by VolumeInUse, or null.
  vtkSCNXScalarVolumeNode* GetActiveVolumeNode();
  /// The volume the views show in the current workphase: the validation volume while validating
  /// (when one is set), the planning volume otherwise; null without either.
  vtkSCNXScalarVolumeNode* GetWorkphaseVolumeNode();

  /// Records a volume with its file and role; a null volume is refused with an error.
  void AddVolumeInformationToList(
    vtkSCNXScalarVolumeNode* volNode, const char* diskLocation, char* type);

  struct VolumeInformation
  {
    std::string Type;
    std::string DiskLocation;
    bool Active;
    vtkSCNXScalarVolumeNode* VolumeNode; // no reference held
  };
  const std::vector<VolumeInformation>& GetVolumeInformationList() const
  {
    return this->VolumeInformationList;
  }

  std::vector<OverlayHardware> GetHardwareList() { return this->HardwareList; }

  int GetNumberOfSteps();
  /// The i-th step name, owned by the node, or null outside 0 .. GetNumberOfSteps() - 1.
  const char* GetStepName(int i);
  int GetCurrentStep() { return this->CurrentStep; }
  int GetPreviousStep() { return this->PreviousStep; }
  /// Moves to newStep; returns 0 (and changes nothing) for a negative step, planning without a
  /// planning volume and validation without a validation volume, otherwise 1.
  int SwitchStep(int newStep);
  /// Whether SwitchStep(newStep) would move; changes nothing.
  int CanSwitchStep(int newStep);

  /// The DICOM series a volume was read from, as an experiment file records it for the planning
  /// and the validation volume: Series Instance UID ("0020|000e") and description ("0008|103e")
  /// of its meta-data, without their padding (empty for files that have none), and the file or
  /// folder its storage node read.
  struct SeriesRecord
  {
    std::string InstanceUID;
    std::string Description;
    std::string File;
  };
  /// The record of a volume; all empty for none.
  static SeriesRecord ReadSeries(vtkSCNXVolumeNode* volume);
  /// What the operator is told when the experiment file loaded last names other series than
  /// those of the planning and validation volumes now ("This experiment was planned on series
  /// ..."): a role differs when both sides have a Series Instance UID and they differ, or else
  /// when both have a file and they differ. Empty when no role differs, when the file names no
  /// series (files written before they were recorded) and for a role without a volume.
  std::string GetOtherSeriesWarning();
  ///@{
  /// What the experiment file loaded last says of the planning and the validation volume; all
  /// empty before any load and after a file without series entries.
  const SeriesRecord& GetExperimentPlanningSeries() const
  {
    return this->ExperimentPlanningSeries;
  }
  const SeriesRecord& GetExperimentValidationSeries() const
  {
    return this->ExperimentValidationSeries;
  }
  ///@}

  /// Reads "0018|5100" of the planning volume's meta-data; an unrecognised or missing value keeps
  /// the position read before. Without a planning volume returns PPNA and changes nothing.
  PatientPositionEnum GetPatientPosition();
  /// The defined term in "0018|5100" of a volume's meta-data, spaces (only) removed and case
  /// kept; PPNA for no volume, no value or any other text.
  static PatientPositionEnum ReadPatientPosition(vtkSCNXVolumeNode* volume);
  /// Table position for the slice on the overlay, from the laser readings and the stored patient
  /// position (call GetPatientPosition first to refresh it).
  double GetCurrentTablePosition();
  double GetEntryPointError();
  double GetTargetPointError();
  /// In-plane angle of the planned path, in (0, 180) degrees; 90 along the y axis.
  double GetActualPlanInsertionAngle();
  double GetActualPlanInsertionDepth();
  double GetValidationDepth();
  /// The same angle of the actual path found at validation (entry to tip).
  double GetValidationAngle();
  /// The validated depth less the planned one: positive when the needle went deeper.
  double GetInsertionDepthError();
  /// The turn from the planned in-plane line to the validated one, in (-90, 90] degrees.
  double GetInPlaneAngleError();

  ///@{
  /// The error split of the validated tip against the plan, as studies report it
  /// (vtkAcuvaneNeedlePath): lateral distance from the planned line (mm), the signed error
  /// along the planned direction (mm, negative: short) and the 3D angle between the planned and
  /// the validated path (degrees). NaN, an empty field, without a plan or a validation (both
  /// points of the path equal).
  double GetLateralError();
  double GetAlongPathError();
  double GetAngleError3D();
  ///@}
  /// The largest distance (mm) of the shaft points from the validated entry-to-tip line; NaN
  /// without a shaft point or a validation.
  double GetNeedleBend();

  ///@{
  /// Points clicked along the needle's shaft at validation, after its entry and tip (RAS mm);
  /// at most MaximumShaftPoints, further ones are not taken (Add returns false). None by
  /// default.
  static constexpr int MaximumShaftPoints = 32;
  int GetNumberOfValidateShaftPoints()
  {
    return static_cast<int>(this->ValidateShaftPoints.size() / 3);
  }
  /// The i-th point, or null outside 0 .. count - 1.
  const double* GetValidateShaftPoint(int i);
  bool AddValidateShaftPoint(const double point[3]);
  void RemoveAllValidateShaftPoints();
  ///@}

  ///@{
  /// A study's record of the experiment, all free text, null (empty) by default: who did it,
  /// under which condition (for example "overlay" or "freehand"), at which target, and a note.
  vtkGetStringMacro(Operator);
  vtkSetStringMacro(Operator);
  vtkGetStringMacro(Condition);
  vtkSetStringMacro(Condition);
  vtkGetStringMacro(Target);
  vtkSetStringMacro(Target);
  vtkGetStringMacro(Note);
  vtkSetStringMacro(Note);
  ///@}
  ///@{
  /// The needle's redirections and the control scans taken; -1 (not stated) by default, any
  /// negative value stands for it.
  vtkGetMacro(Passes, int);
  vtkSetMacro(Passes, int);
  vtkGetMacro(ControlScans, int);
  vtkSetMacro(ControlScans, int);
  ///@}
  /// The stated outcome: "hit", "miss" or empty (not stated, the default). Other texts are
  /// refused (false, the outcome unchanged); the case does not matter.
  const char* GetOutcome() { return this->Outcome.c_str(); }
  bool SetOutcome(const char* outcome);
  /// Empties the shaft points and the study's record, as a new experiment has them.
  void ClearStudyRecord();

protected:
  vtkSCNXAcuvaneModuleNode();
  ~vtkSCNXAcuvaneModuleNode() override;

private:
  vtkSCNXAcuvaneModuleNode(const vtkSCNXAcuvaneModuleNode&) = delete;
  void operator=(const vtkSCNXAcuvaneModuleNode&) = delete;

  using FileFormat = vtkAcuvaneKeyValueTable<vtkSCNXAcuvaneModuleNode>;

  ///@{
  /// The attributes of the node's scene element, the calibration file and the entries an
  /// experiment file adds to it.
  static const FileFormat& SceneAttributes();
  static const FileFormat& CalibrationEntries();
  static const FileFormat& ExperimentEntries();
  /// The series of the planning and validation volumes, after the experiment's entries; files
  /// written before they were recorded lack them, so they are never required.
  static const FileFormat& SeriesEntries();
  /// The applied monitor size and the point calibration's measures, after the calibration's
  /// entries (after the series in an experiment); written only when there are some.
  static const FileFormat& MonitorSizeEntries();
  static const FileFormat& PointCalibrationEntries();
  /// Writes those of the two that hold something.
  void SaveMeasuredCalibration(ostream& of);
  /// Forgets the applied size and the point calibration's measures before a file is read.
  void ForgetMeasuredCalibration();
  /// The error split, the shaft, and the study's record, after the series entries; never
  /// required, so older files load with them empty.
  static const FileFormat& StudyEntries();
  /// The version that writes a file, last in both files; never required.
  static const FileFormat& VersionEntries();
  ///@}
  /// Reads the calibration part (required unless `experiment`) and, for an experiment, its own
  /// entries from a file, as LoadCalibrationFile says.
  bool LoadFile(
    const char* fileName, bool experiment, const std::function<void()>& beforeChange);
  /// LoadFile's checks and reading on a table read already; `source` names it in a refusal.
  bool LoadEntries(const vtkAcuvaneKeyValueFile& entries, const char* source, bool experiment,
    const std::function<void()>& beforeChange);
  /// The keys of the calibration file, or of the experiment file.
  static bool IsFileKey(const std::string& key, bool experiment);

  double SecondMonitorRotation;
  double SecondMonitorRotationCenter[2];
  double SecondMonitorTranslation[2];
  bool SecondMonitorHorizontalFlip;
  bool SecondMonitorVerticalFlip;
  double TableAtScanner;
  double TableAtOverlay;
  double PatientAtScanner;
  double CurrentSliceOffset;
  vtkSmartPointer<vtkSCNXLinearTransformNode> CalibrationSCNXTransformNode;
  int HardwareIndex;
  PatientPositionEnum PatientPosition;
  double PlanEntryPoint[3];
  double PlanTargetPoint[3];
  double TiltAngle;
  vtkSmartPointer<vtkMatrix4x4> SliceToRAS;
  vtkMTimeType SliceToRASUnsavedTime = 0;
  vtkSmartPointer<vtkMatrix4x4> TrackerToPhantomMatrix;
  vtkSmartPointer<vtkMatrix4x4> PhantomToImageRASMatrix;
  double ToolTipOffset[3];
  int ReferenceBodyToolPort;
  int NeedleToolPort;
  double ValidateEntryPoint[3];
  double ValidateTargetPoint[3];
  char* PlanningVolumeRef;
  char* ValidationVolumeRef;
  char* VolumeInUse;
  vtkSCNXScalarVolumeNode* PlanningVolumeNode;   // held by the observer manager
  vtkSCNXScalarVolumeNode* ValidationVolumeNode; // held by the observer manager
  double TimeOnCalibrateStep;
  double TimeOnPlanStep;
  double TimeOnInsertStep;
  double BreathHoldInGateFraction;
  double TimeOnValidateStep;
  vtkSmartPointer<vtkSCNXFiducialListNode> PlanSCNXFiducialListNode;
  vtkSmartPointer<vtkStringArray> StepList;
  int CurrentStep;
  int PreviousStep;
  std::vector<VolumeInformation> VolumeInformationList;
  std::vector<double> ValidateShaftPoints; // three numbers a point
  char* Operator = nullptr;
  char* Condition = nullptr;
  char* Target = nullptr;
  char* Note = nullptr;
  int Passes = -1;
  int ControlScans = -1;
  std::string Outcome;
  // What the experiment file loaded last says of the volumes; cleared by each load.
  SeriesRecord ExperimentPlanningSeries;
  SeriesRecord ExperimentValidationSeries;
  std::string FileVersion;
  // While SaveExperiment has the calibration written, which then leaves the version line to it.
  bool SavingExperiment = false;
  std::vector<OverlayHardware> HardwareList;
  double MonitorPhysicalSizeMM[2] = { 0.0, 0.0 }; // 0: none applied
  double MonitorPixelResolution[2] = { 0.0, 0.0 };
  PointCalibrationRecord PointCalibration;
};

#endif
