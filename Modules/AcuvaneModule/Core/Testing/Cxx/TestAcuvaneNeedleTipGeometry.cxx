// The needle tip chain: tool-tip offset, needle pose, reference body, the two registration
// matrices; its inverse, which the simulator streams; and the tip measured against the plan.
#include "vtkAcuvaneNeedleTipGeometry.h"

#include <gtest/gtest.h>

#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkTransform.h>

namespace
{
void Rows(vtkTransform* transform, double m[16])
{
  vtkMatrix4x4::DeepCopy(m, transform->GetMatrix());
}

void ExpectPoint(const double got[3], double x, double y, double z)
{
  EXPECT_NEAR(got[0], x, 1e-9);
  EXPECT_NEAR(got[1], y, 1e-9);
  EXPECT_NEAR(got[2], z, 1e-9);
}
}

TEST(AcuvaneNeedleTipGeometry, TheChainAppliesOffsetPoseReferenceAndRegistrationInOrder)
{
  // Every matrix turns as well as shifts, so that no two of them commute: a product taken in
  // the wrong order puts the tip elsewhere. Turns by 90 degrees keep the expected points whole
  // numbers: RotateX(90) takes (x, y, z) to (x, -z, y), RotateZ(90) to (-y, x, z).
  // Needle: turned about x (its z axis becomes -y), at (10, 0, 0) in the tracker.
  vtkNew<vtkTransform> needle;
  needle->Translate(10, 0, 0);
  needle->RotateX(90);
  double needleToTracker[16];
  Rows(needle, needleToTracker);
  // Registration: tracker to phantom turns about x, then shifts by -500 in x; phantom to image
  // turns about z, then shifts by (0, 18, -90).
  vtkNew<vtkTransform> trackerToPhantom, phantomToImage;
  trackerToPhantom->Translate(-500, 0, 0);
  trackerToPhantom->RotateX(90);
  phantomToImage->Translate(0, 18, -90);
  phantomToImage->RotateZ(90);
  double t2p[16], p2i[16];
  Rows(trackerToPhantom, t2p);
  Rows(phantomToImage, p2i);

  vtkAcuvaneNeedleTipGeometry geometry;
  const double offset[3] = { 0, 0, 150 };
  geometry.SetToolTipOffset(offset);
  geometry.SetRegistration(t2p, p2i);
  double tip[3], tool[3];
  ASSERT_TRUE(geometry.ComputeTip(needleToTracker, nullptr, tip, tool));
  // The offset along the tool's z, now -y: (10, -150, 0) in the tracker; (-490, 0, -150) in the
  // phantom; (0, -490, -150) turned into the image, then shifted.
  ExpectPoint(tip, 0, -490 + 18, -150 - 90);
  // (10, 0, 0) in the tracker, (-490, 0, 0) in the phantom.
  ExpectPoint(tool, 0, -490 + 18, -90);

  // With a reference body turned about z and at (0, 0, 100), the needle is taken relative to
  // it: the inverse shifts by (0, 0, -100), then turns back, (x, y, z) to (y, -x, z). The tip
  // is (-150, -10, -100) in the reference, (-650, 100, -10) in the phantom; the tool origin
  // (0, -10, -100), then (-500, 100, -10).
  vtkNew<vtkTransform> reference;
  reference->Translate(0, 0, 100);
  reference->RotateZ(90);
  double referenceToTracker[16];
  Rows(reference, referenceToTracker);
  ASSERT_TRUE(geometry.ComputeTip(needleToTracker, referenceToTracker, tip, tool));
  ExpectPoint(tip, -100, -650 + 18, -10 - 90);
  ExpectPoint(tool, -100, -500 + 18, -10 - 90);

  // Moving tracker, reference and needle together changes nothing.
  vtkNew<vtkTransform> sway;
  sway->RotateZ(17);
  sway->Translate(33, -4, 12);
  double swayed[16], swayedNeedle[16], swayedReference[16];
  Rows(sway, swayed);
  vtkMatrix4x4::Multiply4x4(swayed, needleToTracker, swayedNeedle);
  vtkMatrix4x4::Multiply4x4(swayed, referenceToTracker, swayedReference);
  double again[3];
  ASSERT_TRUE(geometry.ComputeTip(swayedNeedle, swayedReference, again, tool));
  ExpectPoint(again, tip[0], tip[1], tip[2]);

  const double flat[16] = { 0 };
  EXPECT_FALSE(geometry.ComputeTip(needleToTracker, flat, tip, tool)) << "no inverse";
}

TEST(AcuvaneNeedleTipGeometry, TheInversePutsTheTipBackWithTheNeedleAlongTheDirection)
{
  vtkNew<vtkTransform> trackerToPhantom, phantomToImage, reference;
  trackerToPhantom->RotateY(30);
  trackerToPhantom->Translate(-500, 7, 3);
  phantomToImage->Translate(0, 18, -90);
  reference->RotateZ(-12);
  reference->Translate(5, 5, -100);
  double t2p[16], p2i[16], referenceToTracker[16];
  Rows(trackerToPhantom, t2p);
  Rows(phantomToImage, p2i);
  Rows(reference, referenceToTracker);
  vtkAcuvaneNeedleTipGeometry geometry;
  const double offset[3] = { 1, -2, 150 };
  geometry.SetToolTipOffset(offset);
  geometry.SetRegistration(t2p, p2i);

  const double tip[3] = { 12.5, -40, 7 };
  const double directions[][3] = { { 30, 40, 0 }, { 1, 0, 0 }, { 0, 0, -1 } };
  for (const double* direction : directions)
  {
    for (const double* ref : { static_cast<const double*>(nullptr),
           static_cast<const double*>(referenceToTracker) })
    {
      double needle[16], back[3], tool[3];
      ASSERT_TRUE(geometry.ComputeNeedleToTracker(tip, direction, ref, needle));
      ASSERT_TRUE(geometry.ComputeTip(needle, ref, back, tool));
      ExpectPoint(back, tip[0], tip[1], tip[2]);
      // The tool origin lies behind the tip, against the direction, by the offset's z.
      double along[3], unit[3] = { direction[0], direction[1], direction[2] };
      vtkMath::Normalize(unit);
      vtkMath::Subtract(back, tool, along);
      EXPECT_NEAR(vtkMath::Dot(along, unit), offset[2], 1e-9);
    }
  }
  double needle[16];
  const double none[3] = { 0, 0, 0 };
  EXPECT_FALSE(geometry.ComputeNeedleToTracker(tip, none, nullptr, needle));
}

TEST(AcuvaneNeedleTipGeometry, TheTipIsMeasuredAgainstThePlan)
{
  const double entry[3] = { 0, 0, 0 };
  const double target[3] = { 30, 40, 0 };
  const struct
  {
    double Tip[3];
    double ToTarget;
    double Depth;
  } cases[] = {
    { { 0, 0, 0 }, 50, 0 },
    { { 15, 20, 0 }, 25, 25 },
    { { 30, 40, 0 }, 0, 50 },
    { { 36, 48, 0 }, 10, 60 },    // past the target
    { { -3, -4, 0 }, 55, -5 },    // not yet in
    { { 15, 20, 10 }, std::sqrt(725.0), 25 }, // beside the plan: depth along it
  };
  for (const auto& c : cases)
  {
    double toTarget = -1, depth = -1;
    vtkAcuvaneNeedleTipGeometry::MeasureAgainstPlan(c.Tip, entry, target, toTarget, depth);
    EXPECT_NEAR(toTarget, c.ToTarget, 1e-9) << c.Tip[0] << " " << c.Tip[1] << " " << c.Tip[2];
    EXPECT_NEAR(depth, c.Depth, 1e-9) << c.Tip[0] << " " << c.Tip[1] << " " << c.Tip[2];
  }
  const double tip[3] = { 3, 4, 0 };
  double toTarget = 0, depth = 0;
  vtkAcuvaneNeedleTipGeometry::MeasureAgainstPlan(tip, entry, entry, toTarget, depth);
  EXPECT_DOUBLE_EQ(depth, 5.0) << "an empty plan: the distance from the entry";
}
