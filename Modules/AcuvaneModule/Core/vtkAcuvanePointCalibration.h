/// vtkAcuvanePointCalibration fits the overlay's calibration to pairs of points: a feature of a
/// calibration phantom marked in the "Red" view (slice-plane millimetres) and the overlay pixel
/// where the operator sees the same feature through the mirror. A least-squares rigid fit in the
/// overlay plane gives the calibration's rotation and translation; a similarity fit beside it
/// reports the scale the pairs imply, and the residuals and leave-one-out errors say how well
/// the fit holds.
///
/// Use: set the overlay's fixed geometry (PixelSize, ScreenCentre, flips), AddPair for each
/// feature, then Fit; its result holds the rotation and translation to give the parameter node.
///
/// Contracts:
/// - Frames: overlay pixels (origin bottom-left, as the overlay window draws them) map to the
///   slice plane by  slice = T + Rz(rotation) * F * PixelSize * (pixel - ScreenCentre),  F the
///   flips (-1 on a flipped axis): the parameter node's calibration, in the order a point
///   experiences it. Only Rz and T are fitted; flips and pixel size stay as given.
/// - Rotation in degrees (counter-clockwise in the slice plane), translations and every error in
///   slice-plane millimetres.
/// - Fit refuses fewer than three distinct pairs and pairs on one line (on either side), with
///   the reason in GetRefusal; the result then keeps its previous values.
/// - Residuals and leave-one-out errors are of the rigid fit. A pair's leave-one-out error is
///   the distance at that pair when the fit is made without it: a low residual is not a low
///   error at a target.
#ifndef vtkAcuvanePointCalibration_h
#define vtkAcuvanePointCalibration_h

#include <vtkObject.h>

#include <array>
#include <string>
#include <vector>

class vtkAcuvanePointCalibration : public vtkObject
{
public:
  static vtkAcuvanePointCalibration* New();
  vtkTypeMacro(vtkAcuvanePointCalibration, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// One feature marked twice.
  struct Pair
  {
    std::array<double, 2> OverlayPixel; // where it is seen on the overlay
    std::array<double, 2> SlicePoint;   // where the Red view shows it, mm of the slice plane
  };

  /// What a fit found.
  struct Result
  {
    double Rotation = 0.0;                    // degrees
    std::array<double, 2> Translation{};      // mm
    double Scale = 1.0;                       // of the similarity fit: 1 at the given pixel size
    double ResidualRMS = 0.0;                 // mm
    int WorstPair = -1;                       // index of the largest residual
    std::vector<double> Residuals;            // mm, per pair
    std::vector<double> LeaveOneOutErrors;    // mm, per pair
  };

  ///@{
  /// Millimetres per overlay pixel along x and y. Default (1, 1).
  vtkSetVector2Macro(PixelSize, double);
  vtkGetVector2Macro(PixelSize, double);
  ///@}
  ///@{
  /// The overlay pixel the rotation turns about (the screen centre). Default (0, 0).
  vtkSetVector2Macro(ScreenCentre, double);
  vtkGetVector2Macro(ScreenCentre, double);
  ///@}
  ///@{
  /// The mirror's flips, as the parameter node has them. Default off.
  vtkSetMacro(HorizontalFlip, bool);
  vtkGetMacro(HorizontalFlip, bool);
  vtkSetMacro(VerticalFlip, bool);
  vtkGetMacro(VerticalFlip, bool);
  ///@}

  void AddPair(const double overlayPixel[2], const double slicePoint[2]);
  /// Removes the pair at `index`; nothing outside 0 .. GetNumberOfPairs() - 1.
  void RemovePair(int index);
  void RemoveAllPairs();
  int GetNumberOfPairs() const { return static_cast<int>(this->Pairs.size()); }
  const std::vector<Pair>& GetPairs() const { return this->Pairs; }

  /// Fits the pairs; false (and the result unchanged) when they are refused.
  bool Fit();
  /// Why the last Fit refused, for the operator; empty after one that fitted.
  const std::string& GetRefusal() const { return this->Refusal; }
  /// The last fit's result (the defaults before one).
  const Result& GetResult() const { return this->LastResult; }

  /// The overlay pixel of the pixel-to-plane mapping's inverse for a slice-plane point, with
  /// the given rotation and translation: where that point is drawn.
  void SliceToOverlay(
    double rotation, const double translation[2], const double slicePoint[2], double pixel[2]) const;

  /// "The points say the monitor is 2.4 % larger than its hardware size" (or smaller) when the
  /// scale is more than 1 % off; empty otherwise.
  static std::string ScaleMessage(double scale);

protected:
  vtkAcuvanePointCalibration() = default;
  ~vtkAcuvanePointCalibration() override = default;

private:
  vtkAcuvanePointCalibration(const vtkAcuvanePointCalibration&) = delete;
  void operator=(const vtkAcuvanePointCalibration&) = delete;

  /// A pair's overlay pixel in millimetres about the screen centre, flips applied: the point
  /// the fitted rotation and translation move onto the slice plane.
  std::array<double, 2> OverlayMillimetres(const Pair& pair) const;

  double PixelSize[2] = { 1.0, 1.0 };
  double ScreenCentre[2] = { 0.0, 0.0 };
  bool HorizontalFlip = false;
  bool VerticalFlip = false;
  std::vector<Pair> Pairs;
  Result LastResult;
  std::string Refusal;
};

#endif
