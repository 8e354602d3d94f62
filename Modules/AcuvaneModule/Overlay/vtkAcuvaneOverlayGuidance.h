/// vtkAcuvaneOverlayGuidance draws the needle guidance of the overlay display into its renderer:
/// the planned path (a thin cylinder through entry and target), a green depth line every 10 mm
/// (a tick across a flat path) with its "%d mm" label, a green mark at the target depth, a
/// vertical bar as long as the path and the path length text; and the tracked needle's real-time line, tip and text, into actors
/// the overlay owns. vtkAcuvaneSecondaryMonitor owns one and decides when to render.
///
/// Frames: plan points are RAS (mm); `rasToOverlay` maps RAS to overlay display pixels (origin
/// bottom-left); geometry is built in the renderer's world coordinates (its parallel camera) on
/// the focal plane z = 0, text is placed in display pixels. The renderer is not referenced: the
/// overlay owns both.
#ifndef vtkAcuvaneOverlayGuidance_h
#define vtkAcuvaneOverlayGuidance_h

#include <vtkObject.h>
#include <vtkSmartPointer.h>

#include <array>
#include <vector>

class vtkActor;
class vtkActor2DCollection;
class vtkActorCollection;
class vtkCylinderSource;
class vtkLineSource;
class vtkMatrix4x4;
class vtkRegularPolygonSource;
class vtkRenderer;
class vtkTextActorFlippable;
class vtkTransform;

class vtkAcuvaneOverlayGuidance : public vtkObject
{
public:
  static vtkAcuvaneOverlayGuidance* New();
  vtkTypeMacro(vtkAcuvaneOverlayGuidance, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The renderer drawn into (not referenced). Must be set before anything is built.
  void SetRenderer(vtkRenderer* renderer) { this->Renderer = renderer; }

  /// (Re)builds the path through entry and target and adds it to the renderer. Sets
  /// NeedleGuideLength to the entry-target distance in world units.
  void BuildNeedleGuide(vtkMatrix4x4* rasToOverlay, const double entry[3], const double target[3]);
  /// Removes the path from the renderer; true when it was there.
  bool RemoveNeedleGuide();

  /// Everything the path and the depth lines are built from, the renderer's view included. A
  /// refresh rebuilds them only when these differ from those of the last build (IsBuiltFor).
  struct BuildInputs
  {
    std::array<double, 8> RASToOverlayXY; // the rows of RAS -> overlay giving pixel x and y
    std::array<double, 3> Entry;
    std::array<double, 3> Target;
    double Depth;
    bool NeedleGuide; // the path is drawn as well as the depth lines
    bool HorizontalFlip;
    bool VerticalFlip;
    std::array<int, 2> Screen;
    double RightEdgeX;
    std::array<double, 6> View; // display (0, 0), (1, 0), (0, 1) in world: camera and viewport
    int DPI;                    // of the render window: the labels' height
    bool operator==(const BuildInputs& other) const;
  };
  BuildInputs InputsFor(vtkMatrix4x4* rasToOverlay, const double entry[3], const double target[3],
    double depth, bool needleGuide, bool horizontalFlip, bool verticalFlip, const int screen[2],
    double rightEdgeX);
  /// True when the renderer holds the path and depth lines of a build from `inputs`: built from
  /// them (SetBuiltFor) and neither built again, removed nor forgotten since.
  bool IsBuiltFor(const BuildInputs& inputs) const;
  void SetBuiltFor(const BuildInputs& inputs);
  /// For a renderer emptied by someone else: the next refresh builds again.
  void ForgetBuild() { this->Built = false; }

  /// Removes the previous lines, then builds depth lines, labels, target line, bar and length
  /// text for a path of `depth` mm (none when depth <= 0; returns false then). A path drawn at
  /// 45 degrees or steeper gets horizontal lines to the edge on the entry's side of the path as
  /// drawn (the left edge, or `rightEdgeX` when the entry lies right of the target on the
  /// overlay), labelled in a column there; a flatter one gets short ticks across the path,
  /// labelled beside it on the side above the path as the mirror shows it. The bar stands on
  /// the side away from the entry. `screen` is the window size in pixels (bar position).
  bool BuildDepthLines(vtkMatrix4x4* rasToOverlay, const double entry[3], const double target[3],
    double depth, bool horizontalFlip, bool verticalFlip, const int screen[2], double rightEdgeX);
  /// Removes lines, bar and labels from the renderer; false when none were shown.
  bool RemoveDepthLines();
  /// Removes the depth labels from the renderer and forgets them.
  void RemoveTextActors();

  void ShowNeedleGuide(bool show);
  void ShowDepthLines(bool show);
  /// The visibility rule of a refresh: path, lines, labels and length text shown or hidden
  /// together; the length text follows the horizontal flip.
  void ShowGuidance(bool show, bool horizontalFlip);

  /// The overlay's real-time needle actors (not referenced: the overlay owns them); the line and
  /// the tip get their geometry here on the first BuildRealTimeNeedle.
  void SetRealTimeNeedleActors(vtkActor* line, vtkActor* tip, vtkTextActorFlippable* text);
  /// Puts the tracked needle's line from `tool` to `tip` (RAS), a red disk of TipRadiusPixels on
  /// the tip and `text` beside it, off the needle's line, mirrored by the flips. Line and disk
  /// are drawn in front of the planned path. NeedleNotBuilt, with nothing moved, for a point
  /// that is not finite or before SetRealTimeNeedleActors; NeedleUnchanged when neither end moved
  /// by MinimumNeedleMovePixels and the text and flips are as they were (nothing is modified, the
  /// last picture stands). Adds nothing to the renderer.
  enum NeedleBuild
  {
    NeedleNotBuilt,
    NeedleUnchanged,
    NeedleChanged
  };
  NeedleBuild BuildRealTimeNeedle(vtkMatrix4x4* rasToOverlay, const double tool[3],
    const double tip[3], const char* text, bool horizontalFlip, bool verticalFlip);
  /// A needle end moving less than this (overlay pixels) stays where it is drawn.
  static constexpr double MinimumNeedleMovePixels = 0.1;
  /// The radius of the tip's disk on the overlay, in pixels.
  static constexpr double TipRadiusPixels = 6.0;

  vtkActor* GetOverlayNeedleActor();
  /// Depth lines, target line and bar, in the order built.
  vtkActorCollection* GetDepthLineActors();
  /// vtkTextActorFlippable labels, nearest the entry first; a label that would overlap the one
  /// before it is left out (its line stays).
  vtkActor2DCollection* GetDepthLabelActors();
  vtkTextActorFlippable* GetDepthMeasureText();
  vtkGetMacro(NeedleGuideLength, double);
  /// Depth lines plus the target line of the last build.
  vtkGetMacro(NumberOfDepthLines, unsigned int);
  vtkGetMacro(DepthLinesShown, bool);

protected:
  vtkAcuvaneOverlayGuidance();
  ~vtkAcuvaneOverlayGuidance() override;

  void DisplayToWorld(double x, double y, double world[3]);
  void AddLine(const double fromDisplay[2], const double toDisplay[2]);
  /// The index-th depth label, styled; made on first use.
  vtkTextActorFlippable* DepthLabel(unsigned int index);
  /// A depth label's text size in pixels (width, height), at the render window's DPI; every
  /// label with as many characters as `text` is taken to be as large.
  void DepthLabelSize(const char* text, double size[2]);
  /// A depth mark across the path at a display point: a line along `normal` (unit, display).
  void AddTick(const double atDisplay[2], const double normal[2]);

private:
  vtkAcuvaneOverlayGuidance(const vtkAcuvaneOverlayGuidance&) = delete;
  void operator=(const vtkAcuvaneOverlayGuidance&) = delete;

  vtkRenderer* Renderer = nullptr; // owned by the overlay display
  vtkSmartPointer<vtkActor> OverlayNeedleActor;
  vtkSmartPointer<vtkActorCollection> DepthLineActors;
  vtkSmartPointer<vtkActor2DCollection> DepthLabelActors;
  vtkSmartPointer<vtkTextActorFlippable> DepthMeasureText;
  double NeedleGuideLength = 0.0;
  unsigned int NumberOfDepthLines = 0;
  bool DepthLinesShown = false;

  ///@{
  /// Pipelines reused by every build (see the .cxx).
  vtkSmartPointer<vtkCylinderSource> NeedleSource;
  vtkSmartPointer<vtkTransform> NeedleTransform;
  vtkSmartPointer<vtkCylinderSource> BarSource;
  vtkSmartPointer<vtkActor> BarActor;
  struct Line
  {
    vtkSmartPointer<vtkLineSource> Source;
    vtkSmartPointer<vtkActor> Actor;
  };
  std::vector<Line> LinePool;
  std::vector<vtkSmartPointer<vtkTextActorFlippable>> LabelPool;
  vtkSmartPointer<vtkLineSource> RealTimeLineSource;
  vtkSmartPointer<vtkRegularPolygonSource> RealTimeTipSource;
  ///@}
  ///@{
  /// The overlay's real-time needle actors (owned by the overlay display).
  vtkActor* RealTimeLine = nullptr;
  vtkActor* RealTimeTip = nullptr;
  vtkTextActorFlippable* RealTimeText = nullptr;
  /// Overlay pixels of the tool end and the tip as last drawn.
  double DrawnNeedlePixels[2][2] = { { 0.0, 0.0 }, { 0.0, 0.0 } };
  ///@}
  BuildInputs LastBuild{};
  bool Built = false; // LastBuild is what the renderer holds
  int DepthLabelSizeDPI = 0; // the DPI the size was measured at; 0: not yet
  std::size_t DepthLabelSizeLength = 0; // and the text's length
  double DepthLabelSizePixels[2] = { 80.0, 28.0 };
};

#endif
