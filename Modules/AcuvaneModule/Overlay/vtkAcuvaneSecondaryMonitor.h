/// vtkAcuvaneSecondaryMonitor is the overlay display: a borderless window on the secondary monitor
/// (seen through the scanner's semi-transparent mirror) that shows the current "Red" slice of the
/// workphase's volume (the planning volume; the validation volume while validating) at true
/// physical scale, mirrored and calibrated by the parameter node, with the
/// needle guidance drawn on top (vtkAcuvaneOverlayGuidance) and the L/R, table position and
/// calibration-key texts (vtkAcuvaneOverlayAnnotations).
///
/// Use: New, SetGUI, Initialize (the panel does this when it is created); SetAVNode; SetupImageData
/// whenever the planning volume changes, ShowWorkphaseVolume when the workphase or the validation
/// volume changes; then UpdateImageDisplay after anything that affects the
/// picture. UpdateImageDisplay reslices one ScreenDimensions-sized slice and renders; it never
/// touches the whole volume.
///
/// Frames and directions:
/// - Overlay pixels (i, j): the reslice output grid and the window's display coordinates, origin at
///   the bottom-left, W x H = ScreenDimensions.
/// - BuildOverlayToIJKTransform maps overlay pixels to the shown volume's voxel indices:
///   V * S * T(tx, ty) * Rz(rotation) * Scale(fx * SizeX / W, fy * SizeY / H) * T(-W/2, -H/2),
///   V = the volume's RAS-to-IJK, S = the Red slice-to-RAS, SizeX/SizeY from the selected overlay
///   hardware row (not MonitorPhysicalSizeMM). BuildOverlayToRASTransform maps overlay pixels to
///   RAS; its inverse takes RAS points to overlay pixels. Both return a new transform the caller
///   owns.
/// - The window renders only when DeviceActive is true (SetRealTimeNeedleLineActorVisibility
///   excepted). GUI, AVNode, the volume and its image data are not referenced; the pointers are
///   weak, so a volume removed from the scene is simply no longer shown, and a panel deleted
///   while a script still holds the overlay leaves it without a panel.
#ifndef vtkAcuvaneSecondaryMonitor_h
#define vtkAcuvaneSecondaryMonitor_h

#include <vtkObject.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

class vtkAcuvaneModuleGUI;
class vtkAcuvaneOverlayAnnotations;
class vtkAcuvaneOverlayCalibration;
class vtkAcuvaneOverlayFrame;
class vtkAcuvaneOverlayGuidance;
class vtkAcuvaneOverlayImage;
class vtkActor;
class vtkActor2D;
class vtkDisplayServices;
class vtkImageData;
class vtkImageResliceToColors;
class vtkLookupTable;
class vtkMatrix4x4;
class vtkRenderWindow;
class vtkRenderWindowInteractor;
class vtkRenderer;
class vtkSCNXAcuvaneModuleNode;
class vtkSCNXScalarVolumeNode;
class vtkTextActorFlippable;
class vtkTransform;

class vtkAcuvaneSecondaryMonitor : public vtkObject
{
public:
  static vtkAcuvaneSecondaryMonitor* New();
  vtkTypeMacro(vtkAcuvaneSecondaryMonitor, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The panel (not referenced: it owns this overlay). The parameter node of the panel
  /// (GetSCNXNode) and its logic's "Red" slice view are read through it.
  vtkAcuvaneModuleGUI* GetGUI();
  virtual void SetGUI(vtkAcuvaneModuleGUI* gui);
  ///@}

  ///@{
  /// The parameter node whose flips, rotation, translation and hardware row calibrate the image
  /// (not referenced). No modification event.
  virtual void SetAVNode(vtkSCNXAcuvaneModuleNode* node);
  vtkSCNXAcuvaneModuleNode* GetAVNode();
  ///@}

  /// See if the secondary monitor is attached or not
  bool IsSecondaryMonitorActive() { return this->DeviceActive; }

  /// The services Initialize asks; null (the default) means vtkDisplayServices::New().
  void SetDisplayServices(vtkDisplayServices* services);
  /// Finds and measures the secondary monitor (vtkDetectSecondaryMonitor) and takes over its
  /// result: DeviceActive, NumberOfMonitors, VirtualScreenCoord, MonitorPhysicalSizeMM,
  /// MonitorPixelResolution, ScreenDimensions; label corners follow a measured device or new
  /// screen dimensions. With exactly two monitors the window will be borderless on the
  /// secondary one; otherwise it is an ordinary decorated window titled "Acuvane overlay" in
  /// the primary monitor's bottom-right corner, clear of the main window's place, as large as
  /// leaves the main window its room (vtkDetectSecondaryMonitor). The window's position and size are
  /// set at once (nothing is shown), so that the host can make room for it. Call before the
  /// first render.
  void Initialize();

  ///@{
  /// Left and top of the secondary monitor on the virtual screen (y down); used by the next
  /// SetupImageData when the system reports exactly two monitors. Default (0, 0).
  void SetVirtualScreenCoord(int left, int top);
  vtkGetVector2Macro(VirtualScreenCoord, int);
  ///@}

  /// Window size, reslice grid and annotation positions, in pixels. Default 1024 x 768; set by
  /// Initialize only.
  vtkGetVector2Macro(ScreenDimensions, int);

  ///@{
  /// Default 1024 x 768. SetPixelResolution changes it and the label corners only.
  vtkGetVector2Macro(MonitorPixelResolution, double);
  vtkSetVector2Macro(MonitorPixelResolution, double);
  void SetPixelResolution(double pixX, double pixY);
  ///@}

  ///@{
  /// Default 304.8 x 228.6 mm. Not the image scale: that comes from the hardware row.
  vtkGetVector2Macro(MonitorPhysicalSizeMM, double);
  vtkSetVector2Macro(MonitorPhysicalSizeMM, double);
  ///@}

  /// Sets MonitorPhysicalSizeMM, then UpdateImageDisplay.
  void SetPhysicalSize(double mmX, double mmY);
  vtkGetMacro(NumberOfMonitors, int);
  vtkGetMacro(ImageDataSet, bool);
  vtkGetMacro(CurrentSliceOffset, double);

  ///@{
  /// Display positions of the orientation labels (vtkAcuvaneOverlayAnnotations::LabelPlace):
  /// entry 0 top-left (40, H - 50), entry 1 top-right (W - 50, H - 50), entries 2 and 3 the
  /// middle of the top and bottom edges.
  void UpdateCornerPositions();
  const double* GetLabelCornerPosition(int entry);
  ///@}

  /// Builds the pipeline for the panel node's workphase volume (the validation volume while
  /// validating, else the planning volume); does nothing without panel node, AVNode or volume.
  /// Places and sizes the window; does not render.
  void SetupImageData();
  /// After SetupImageData: reslices the node's workphase volume from now on when it is not the
  /// one shown, and redraws; the guidance and texts stay as they are.
  void ShowWorkphaseVolume();
  /// The volume the overlay reslices; null before SetupImageData (not referenced).
  vtkSCNXScalarVolumeNode* GetShownVolumeNode();
  /// Rebuilds guidance, annotations and the resliced image, then renders when DeviceActive.
  /// Does nothing before SetupImageData or without a panel node.
  void UpdateImageDisplay();
  /// Records the offset (mm) and refreshes when a volume is in use.
  void UpdateImageDataOnSliceOffset(double sliceOffset);
  /// MonitorPhysicalSizeMM from the selected hardware row, then UpdateImageDisplay.
  void LoadCalibration();

  /// Overlay pixel to planning-volume index. New transform, owned by the caller.
  vtkTransform* BuildOverlayToIJKTransform();
  /// Overlay pixel to RAS. New transform, owned by the caller.
  vtkTransform* BuildOverlayToRASTransform();
  /// Overlay pixel to the Red slice plane (mm), the calibration alone. New transform, owned by
  /// the caller.
  vtkTransform* BuildOverlayToSlicePlaneTransform();
  /// Millimetres per overlay pixel along x and y, as the calibration uses them
  /// (vtkAcuvaneOverlayGeometry::GetPixelSize).
  void GetPixelSize(double pixelSize[2]);

  ///@{
  /// The scale check on the overlay (vtkAcuvaneOverlayCalibration): shows or hides it and
  /// redraws. Default hidden.
  void ShowScaleCheck(bool show);
  bool GetScaleCheckShown();
  ///@}

  ///@{
  /// Guidance graphics.
  void OverlayNeedleGuide();
  void RemoveOverlayNeedleGuide();
  void SetDepthPerceptionLines();
  void RemoveDepthPerceptionLines();
  void RemoveTextActors();
  void RemoveOverlayRealTimeNeedleTip();
  void SetRealTimeNeedleLineActorVisibility(bool v);
  /// Draws the tracked needle from the tool origin to the tip (RAS, mm) with `text` beside the
  /// tip (vtkAcuvaneOverlayGuidance::BuildRealTimeNeedle) and renders when DeviceActive and
  /// something moved by a tenth of a pixel or more (or the needle was not shown). The line
  /// and the tip keep the visibility SetRealTimeNeedleLineActorVisibility gave them. Does
  /// nothing before SetupImageData.
  void ShowRealTimeNeedle(const double toolRAS[3], const double tipRAS[3], const char* text);
  /// The breath-hold gate's state (vtkAcuvaneOverlayAnnotations::UpdateBreathHoldGate), clear of
  /// the plan's path; drawn by the next render (ShowRealTimeNeedle's), so that a pose costs one
  /// frame. An empty text hides it, and renders when it was shown.
  void ShowBreathHoldGate(const char* text, bool in);
  /// Where the tracked tip is against the slice (vtkAcuvaneTipToSlice's text and look), above
  /// the gate's text; drawn and hidden as ShowBreathHoldGate's.
  void ShowTipToSlice(const char* text, int look);
  void ShowCalibrationControls(bool show);
  void ShowNeedleGuide(bool show);
  void ShowDepthPerceptionLines(bool show);
  ///@}

  /// Whether the window's frames are composed on the CPU (vtkAcuvaneOverlayFrame: the slice
  /// copied, guidance and texts drawn by GL as a layer only when they change); on by default,
  /// off GL draws every frame whole. Either gives the same picture within one grey level.
  void SetComposeOnCPU(bool cpu);

  ///@{
  /// The owned pipeline and graphics, for the panel, tests and benchmarks.
  vtkRenderWindow* GetRenderWindow();
  vtkRenderer* GetRenderer();
  vtkImageResliceToColors* GetReslice();
  /// The slice picture in the frame (the reslice's output).
  vtkAcuvaneOverlayImage* GetSliceImage();
  /// The composer of the window's frames.
  vtkAcuvaneOverlayFrame* GetFrame();
  /// The grey values of the window and level; GetWindow and GetLevel say which.
  vtkLookupTable* GetWindowLevelTable();
  double GetWindow() { return this->Window; }
  double GetLevel() { return this->Level; }
  vtkAcuvaneOverlayGuidance* GetGuidance();
  vtkAcuvaneOverlayAnnotations* GetAnnotations();
  /// The scale check, the crosshair and the point calibration's marks.
  vtkAcuvaneOverlayCalibration* GetCalibrationMarks();
  vtkActor* GetRealTimeNeedleLineActor();
  vtkActor* GetRealTimeNeedleTipActor();
  vtkTextActorFlippable* GetRealTimeNeedleTipText();
  ///@}

protected:
  vtkAcuvaneSecondaryMonitor();
  ~vtkAcuvaneSecondaryMonitor() override;

  /// The panel's parameter node, or null.
  vtkSCNXAcuvaneModuleNode* GetPanelNode();
  /// The "Red" slice-to-RAS matrix of the panel's logic, or null.
  vtkMatrix4x4* GetRedSliceToRAS();
  /// Appends overlay pixel -> Red slice plane (mm) to a pre-multiplying transform.
  void ComposeOverlayToSlicePlane(vtkTransform* transform);
  /// RAS -> overlay pixel: the inverse of BuildOverlayToRASTransform.
  void ComputeRASToOverlay(vtkMatrix4x4* rasToOverlay);
  /// Window and level of the volume's display node onto the grey-value table (rebuilt only
  /// when they change).
  void ApplyWindowLevel();
  /// Renders when DeviceActive and ImageDataSet, unless a refresh will render at its end.
  void RenderIfReady();
  /// Renders the window; attaches the interactor once the window is open.
  void DrawWindow();

private:
  /// Places the bottom corner's texts clear of the plan's path; renders when `hidden` took one
  /// that was shown off the overlay.
  void PlaceBottomTexts(bool hidden);
  vtkAcuvaneSecondaryMonitor(const vtkAcuvaneSecondaryMonitor&) = delete;
  void operator=(const vtkAcuvaneSecondaryMonitor&) = delete;

  /// Gives the window its position and size for the monitors Initialize found.
  void PlaceWindow();
  /// Reslices this volume from now on, at its display's window and level.
  void UseVolume(vtkSCNXScalarVolumeNode* volume);

  vtkWeakPointer<vtkAcuvaneModuleGUI> GUI;         // owns this overlay
  vtkWeakPointer<vtkSCNXAcuvaneModuleNode> AVNode; // owned by the scene
  vtkSmartPointer<vtkRenderWindow> RenderWindow;
  vtkSmartPointer<vtkRenderer> Renderer;
  vtkSmartPointer<vtkRenderWindowInteractor> Interactor;
  vtkSmartPointer<vtkAcuvaneOverlayImage> SliceImage;
  vtkSmartPointer<vtkAcuvaneOverlayFrame> Frame;
  vtkSmartPointer<vtkAcuvaneOverlayGuidance> Guidance;
  vtkSmartPointer<vtkActor> RealTimeNeedleLineActor;
  vtkSmartPointer<vtkActor> RealTimeNeedleTipActor;
  vtkSmartPointer<vtkTextActorFlippable> RealTimeNeedleTipText;
  vtkSmartPointer<vtkAcuvaneOverlayAnnotations> Annotations;
  vtkSmartPointer<vtkAcuvaneOverlayCalibration> CalibrationMarks;
  vtkSmartPointer<vtkLookupTable> WindowLevelTable;
  double Window = 0.0; // of WindowLevelTable; 0 before the first ApplyWindowLevel
  double Level = 0.0;
  vtkWeakPointer<vtkSCNXScalarVolumeNode> VolumeNode; // owned by the scene
  unsigned long DisplayObserverTag = 0; // on VolumeNode: its window and level
  vtkWeakPointer<vtkImageData> ImageData;             // owned by the volume
  bool DeviceActive = false;
  bool ImageDataSet = false;
  double MonitorPixelResolution[2] = { 1024, 768 };
  double MonitorPhysicalSizeMM[2] = { 304.8, 228.6 };
  int VirtualScreenCoord[2] = { 0, 0 };
  int ScreenDimensions[2] = { 1024, 768 };
  int NumberOfMonitors = 0;
  vtkSmartPointer<vtkTransform> ResliceTransform;
  vtkSmartPointer<vtkImageResliceToColors> Reslice;
  vtkSmartPointer<vtkTransform> RASToIJKTransform;
  double CurrentSliceOffset = 0.0;
  vtkSmartPointer<vtkDisplayServices> DisplayServices;
  /// Where the window goes without exactly two monitors (virtual screen, y down).
  int OneScreenWindowPosition[2] = { 0, 0 };
  bool RenderDeferred = false;
};

#endif
