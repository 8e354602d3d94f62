/*
 * Converts between a tracked needle pose and the tip's position in the image, in both directions,
 * and measures a tip against a planned path. The two conversions share the stored registration and
 * tip offset, so both must be set before results mean anything; until then they are the identity
 * and zero. With a reference pose, the registration is applied to coordinates in the reference's
 * frame instead of the tracker's, and both directions must be given the same choice to undo each
 * other.
 */
#include "vtkAcuvaneNeedleTipGeometry.h"

#include <vtkMath.h>
#include <vtkMatrix4x4.h>

#include <algorithm>
#include <cmath>

namespace
{
void Apply(const double m[16], const double in[3], double out[3])
{
  // The fourth coordinate of 1 makes the matrix's translation count; the result's fourth is
  // dropped without dividing, which suits matrices whose last row is 0 0 0 1.
  const double p[4] = { in[0], in[1], in[2], 1.0 };
  double q[4];
  vtkMatrix4x4::MultiplyPoint(m, p, q);
  for (int i = 0; i < 3; ++i)
  {
    out[i] = q[i];
  }
}

bool Invertible(const double m[16])
{
  const double d = vtkMatrix4x4::Determinant(m);
  // A NaN or infinite determinant is refused as well as one near zero; a pure rotation has
  // determinant 1, far above the limit.
  return std::isfinite(d) && std::fabs(d) > 1e-12;
}
}

vtkAcuvaneNeedleTipGeometry::vtkAcuvaneNeedleTipGeometry()
{
  vtkMatrix4x4::Identity(this->TrackerToImage);
  this->ToolTipOffset[0] = this->ToolTipOffset[1] = this->ToolTipOffset[2] = 0.0;
}

void vtkAcuvaneNeedleTipGeometry::SetToolTipOffset(const double offset[3])
{
  for (int i = 0; i < 3; ++i)
  {
    this->ToolTipOffset[i] = offset[i];
  }
}

void vtkAcuvaneNeedleTipGeometry::SetRegistration(
  const double trackerToPhantom[16], const double phantomToImageRAS[16])
{
  // The rightmost matrix acts first: tracker to phantom, then phantom to image.
  vtkMatrix4x4::Multiply4x4(phantomToImageRAS, trackerToPhantom, this->TrackerToImage);
}

bool vtkAcuvaneNeedleTipGeometry::ComputeTip(const double needleToTracker[16],
  const double* referenceToTracker, double tipRAS[3], double toolRAS[3]) const
{
  double needleToImage[16];
  if (referenceToTracker)
  {
    // Refused before anything is written, so both outputs keep their values on failure.
    if (!Invertible(referenceToTracker))
    {
      return false;
    }
    double trackerToReference[16], needleToReference[16];
    vtkMatrix4x4::Invert(referenceToTracker, trackerToReference);
    // A motion shared by needle and reference cancels in this product, so the tip stays put in the
    // image.
    vtkMatrix4x4::Multiply4x4(trackerToReference, needleToTracker, needleToReference);
    vtkMatrix4x4::Multiply4x4(this->TrackerToImage, needleToReference, needleToImage);
  }
  else
  {
    vtkMatrix4x4::Multiply4x4(this->TrackerToImage, needleToTracker, needleToImage);
  }
  const double origin[3] = { 0.0, 0.0, 0.0 };
  Apply(needleToImage, this->ToolTipOffset, tipRAS);
  Apply(needleToImage, origin, toolRAS);
  return true;
}

// needleToImage has its z column along the direction and carries the tip offset onto the tip;
// the needle pose in the tracker is then ReferenceToTracker * TrackerToImage^-1 * needleToImage.
bool vtkAcuvaneNeedleTipGeometry::ComputeNeedleToTracker(const double tipRAS[3],
  const double directionRAS[3], const double* referenceToTracker,
  double needleToTracker[16]) const
{
  double z[3] = { directionRAS[0], directionRAS[1], directionRAS[2] };
  if (!(vtkMath::Normalize(z) > 0.0) || !Invertible(this->TrackerToImage) ||
    (referenceToTracker && !Invertible(referenceToTracker)))
  {
    return false;
  }
  // Any x perpendicular to z will do: the needle is symmetric about its axis.
  double helper[3] = { 1.0, 0.0, 0.0 };
  // A helper nearly parallel to z would make the cross product vanish: z = (1,0,0) crossed with
  // (1,0,0) is zero.
  if (std::fabs(z[0]) > 0.9)
  {
    helper[0] = 0.0;
    helper[1] = 1.0;
  }
  double y[3], x[3];
  vtkMath::Cross(z, helper, y);
  vtkMath::Normalize(y);
  // Already of unit length, since y and z are perpendicular unit vectors. For z = (0,0,1), y is
  // (0,1,0) and x is (1,0,0), a right-handed frame.
  vtkMath::Cross(y, z, x);
  double needleToImage[16];
  for (int row = 0; row < 3; ++row)
  {
    needleToImage[4 * row + 0] = x[row];
    needleToImage[4 * row + 1] = y[row];
    needleToImage[4 * row + 2] = z[row];
  }
  needleToImage[12] = needleToImage[13] = needleToImage[14] = 0.0;
  needleToImage[15] = 1.0;
  for (int row = 0; row < 3; ++row)
  {
    // Solves rotation * offset + translation = tip for the translation. With identity axes, offset
    // (0,0,100) and tip (10,20,30), it is (10,20,-70).
    needleToImage[4 * row + 3] = tipRAS[row] -
      (x[row] * this->ToolTipOffset[0] + y[row] * this->ToolTipOffset[1] +
        z[row] * this->ToolTipOffset[2]);
  }
  double imageToTracker[16], needleToFrame[16];
  vtkMatrix4x4::Invert(this->TrackerToImage, imageToTracker);
  vtkMatrix4x4::Multiply4x4(imageToTracker, needleToImage, needleToFrame);
  if (referenceToTracker)
  {
    vtkMatrix4x4::Multiply4x4(referenceToTracker, needleToFrame, needleToTracker);
  }
  else
  {
    std::copy(needleToFrame, needleToFrame + 16, needleToTracker);
  }
  return true;
}

void vtkAcuvaneNeedleTipGeometry::MeasureAgainstPlan(const double tipRAS[3],
  const double entry[3], const double target[3], double& distanceToTarget, double& depth)
{
  distanceToTarget = std::sqrt(vtkMath::Distance2BetweenPoints(tipRAS, target));
  double direction[3], fromEntry[3];
  vtkMath::Subtract(target, entry, direction);
  vtkMath::Subtract(tipRAS, entry, fromEntry);
  // Normalize returns the length before scaling and runs before the dot product, which needs the
  // unit direction. Depth is therefore signed, negative for a tip short of the entry, except when
  // entry and target coincide: then it is the plain distance from the entry.
  depth = vtkMath::Normalize(direction) > 0.0 ? vtkMath::Dot(fromEntry, direction)
                                              : vtkMath::Norm(fromEntry);
}
