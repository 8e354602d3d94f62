/// vtkAcuvaneNeedleTipGeometry turns a tracked needle pose into its tip and tool origin in image
/// RAS, and measures the tip against the plan. The insert step's tracking panel feeds it every
/// pose it takes; the tracker simulator runs the same chain backwards to stream the poses of a
/// planned trajectory.
///
/// The chain, in the order a point of the needle experiences it:
///   tip (tool frame, mm)  = ToolTipOffset
///   -> tracker            : NeedleToTracker, the needle tool's pose as the tracker sends it
///   -> reference body     : inverse(ReferenceToTracker), when a reference body is tracked;
///                           its motion, and the tracker's, then cancel out, and the
///                           registration's "tracker" frame is the reference body's frame
///   -> phantom            : TrackerToPhantomMatrix of the tracker configuration
///   -> image RAS (mm)     : PhantomToImageRASMatrix of the tracker configuration
/// so tipRAS = PhantomToImageRAS * TrackerToPhantom * ReferenceToTracker^-1 * NeedleToTracker *
/// (offset, 1). The tool origin is the same chain applied to (0, 0, 0): the needle line runs
/// from it to the tip. Matrices are 4 x 4, row by row, each mapping points of its first frame
/// into its second.
///
/// A plain C++ class: a value the tracking panel and the simulator build.
#ifndef vtkAcuvaneNeedleTipGeometry_h
#define vtkAcuvaneNeedleTipGeometry_h

class vtkAcuvaneNeedleTipGeometry
{
public:
  /// Identity matrices and no offset.
  vtkAcuvaneNeedleTipGeometry();

  void SetToolTipOffset(const double offset[3]);
  /// Both row by row, as the tracker configuration holds them.
  void SetRegistration(const double trackerToPhantom[16], const double phantomToImageRAS[16]);

  /// The tip and the tool origin in RAS for the needle's pose; `referenceToTracker` is null when
  /// no reference body is tracked. False (outputs untouched) when the reference's pose cannot be
  /// inverted.
  bool ComputeTip(const double needleToTracker[16], const double* referenceToTracker,
    double tipRAS[3], double toolRAS[3]) const;

  /// The inverse: the needle pose that puts the tip at `tipRAS` with the tool's z axis along
  /// `directionRAS` (the needle pointing that way), given the reference body's pose (or null).
  /// False when the registration, the reference or the direction cannot be used.
  bool ComputeNeedleToTracker(const double tipRAS[3], const double directionRAS[3],
    const double* referenceToTracker, double needleToTracker[16]) const;

  /// The tip against the plan: its distance to the target, and its depth, the length of its
  /// projection on the entry-to-target direction from the entry (negative before the entry).
  /// An empty plan (entry = target) measures the depth as the distance from the entry.
  static void MeasureAgainstPlan(const double tipRAS[3], const double entry[3],
    const double target[3], double& distanceToTarget, double& depth);

private:
  /// TrackerToPhantom, then PhantomToImageRAS: tracker (or reference) to image RAS.
  double TrackerToImage[16];
  double ToolTipOffset[3];
};

#endif
