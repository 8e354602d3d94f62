/// vtkDetectSecondaryMonitor: finds and measures the monitor the overlay is drawn on.
///
/// The overlay keeps the result's fields as its own; it passes its current values as
/// `previous`, and every field the detection does not set comes back unchanged. Defaults of
/// the struct are those of a freshly created overlay: 1024 x 768 pixels, 304.8 x 228.6 mm
/// (12 x 9 inches), at the virtual-screen origin, inactive.
///
/// Outcomes:
/// - Not exactly two monitors: one-screen mode. DeviceActive is true, the resolution and screen
///   dimensions are 4:3, 1024 x 768 where the primary monitor has 1280 pixels of width beside
///   that for the main window, less on a narrower one (640 x 480 on 1920), at least 512 x 384;
///   the position and physical size are kept. Devices are not read.
/// - Two monitors: VirtualScreenCoord becomes the left and top of the (last) non-primary
///   monitor, which may be negative when it lies left of or above the primary one. Then the
///   (last) attached, measurable, non-primary display device sets DeviceActive and the size in
///   pixels and millimetres, and SecondaryDeviceMeasured is true. Without such a device
///   DeviceActive and the measurements keep their previous values.
///
/// VirtualScreenCoord is in virtual-screen pixels, y down from the top of the desktop, as the
/// overlay window is placed. Detection never fails: unreadable devices are skipped, and null
/// services count as a desktop with no monitors.
#ifndef vtkSecondaryMonitorDetection_h
#define vtkSecondaryMonitorDetection_h

class vtkDisplayServices;

struct vtkSecondaryMonitorMeasurement
{
  /// The overlay renders only when this is true.
  bool DeviceActive = false;
  int NumberOfMonitors = 0;
  /// Left and top of the secondary monitor on the virtual screen.
  int VirtualScreenCoord[2] = { 0, 0 };
  double MonitorPhysicalSizeMM[2] = { 304.8, 228.6 };
  double MonitorPixelResolution[2] = { 1024, 768 };
  /// The resolution truncated to integers; always set together with it here.
  int ScreenDimensions[2] = { 1024, 768 };
  /// True when this detection measured a secondary device: the overlay's label corner
  /// positions must then follow the new ScreenDimensions. Not carried over from `previous`.
  bool SecondaryDeviceMeasured = false;
};

vtkSecondaryMonitorMeasurement vtkDetectSecondaryMonitor(
  vtkDisplayServices* services, const vtkSecondaryMonitorMeasurement& previous);

#endif
