/// vtkAcuvaneSliceViewNeedle draws the tracked needle in a slice view (the insert step uses the
/// "Red" view): the needle line from the tool origin to the tip and a red circle on the tip,
/// projected onto the view's plane, the way the view draws fiducials; and the breath-hold gate's
/// state in the view's bottom-right corner (SetGateText), shown with the needle.
///
/// Frames: points are RAS (mm); a point's view pixel is the slice node's RASToXY, the inverse of
/// its XYToRAS (which carries the slice offset, zoom and pan), and the view renderer's world
/// frame is its view pixels (vtkLumoraSliceViewer): the marks are placed there, as the view's
/// fiducials, the plan's path and the validation axis are. The slice view is referenced weakly
/// (the host owns it); Show takes the view again each time, so a view rebuilt by the host is
/// followed.
#ifndef vtkAcuvaneSliceViewNeedle_h
#define vtkAcuvaneSliceViewNeedle_h

#include <vtkObject.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h> // for the slice view

class vtkActor;
class vtkGlyphSource2D;
class vtkLineSource;
class vtkLumoraSliceGUI;
class vtkTextActor;

class vtkAcuvaneSliceViewNeedle : public vtkObject
{
public:
  static vtkAcuvaneSliceViewNeedle* New();
  vtkTypeMacro(vtkAcuvaneSliceViewNeedle, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Puts the needle into `view` (moving it out of another view it was in) and asks the view to
  /// render. Nothing for a view without a slice node or points that are not finite, nor when
  /// the needle is shown there already and neither end moves by MinimumMovePixels.
  static constexpr double MinimumMovePixels = 0.1;
  void Show(vtkLumoraSliceGUI* view, const double toolRAS[3], const double tipRAS[3]);
  /// Places the needle shown again after its view's zoom, pan or offset changed; nothing when
  /// it is not shown.
  void FollowView();
  /// Takes the needle out of its view.
  void Remove();
  /// The gate's text for the next Show, green while `in`, orange out; empty (the default) shows
  /// none.
  void SetGateText(const char* text, bool in);
  /// Line and tip shown or hidden ("Display needle line:"); default shown.
  void SetVisibility(bool visible);

  vtkActor* GetLineActor();
  vtkActor* GetTipActor();
  vtkTextActor* GetGateTextActor();
  /// The tip's view pixel of the last Show.
  const double* GetTipPixel() const { return this->TipPixel; }

protected:
  vtkAcuvaneSliceViewNeedle();
  ~vtkAcuvaneSliceViewNeedle() override;

private:
  vtkAcuvaneSliceViewNeedle(const vtkAcuvaneSliceViewNeedle&) = delete;
  void operator=(const vtkAcuvaneSliceViewNeedle&) = delete;

  vtkWeakPointer<vtkLumoraSliceGUI> View;
  vtkSmartPointer<vtkLineSource> LineSource;
  vtkSmartPointer<vtkGlyphSource2D> TipSource;
  vtkSmartPointer<vtkActor> LineActor;
  vtkSmartPointer<vtkActor> TipActor;
  vtkSmartPointer<vtkTextActor> GateText;
  double TipPixel[2] = { 0.0, 0.0 };
  double ToolRAS[3] = { 0.0, 0.0, 0.0 };
  double TipRAS[3] = { 0.0, 0.0, 0.0 };
};

#endif
