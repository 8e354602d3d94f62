/// vtkAcuvaneOverlayPointer reads where the mouse pointer is over the overlay window and whether
/// its left button is down, for placing the point calibration's crosshair. The overlay window
/// lives on a display connection of its own that no event loop reads, so the pointer is asked
/// for (XQueryPointer on that connection) rather than waited for.
///
/// Positions are overlay pixels: origin at the window's bottom-left, as VTK and the overlay's
/// calibration count them.
#ifndef vtkAcuvaneOverlayPointer_h
#define vtkAcuvaneOverlayPointer_h

class vtkRenderWindow;

class vtkAcuvaneOverlayPointer
{
public:
  struct State
  {
    bool Inside = false;   // the pointer is over the window
    int Pixel[2] = { 0, 0 }; // overlay pixel under it, when inside
    bool LeftDown = false; // the left button is held
  };
  /// The pointer's state over an open window; all false for a window that is not open.
  static State Query(vtkRenderWindow* window);
};

#endif
