/*
 * Asks the X server directly, at the moment of the call, where the mouse is relative to a render
 * window and whether its left button is down; no window events are involved.
 */
#include "vtkAcuvaneOverlayPointer.h"

#include <vtkRenderWindow.h>

#include <X11/Xlib.h> // last: it defines names VTK uses

vtkAcuvaneOverlayPointer::State vtkAcuvaneOverlayPointer::Query(vtkRenderWindow* window)
{
  State state;
  auto* display = window ? static_cast<Display*>(window->GetGenericDisplayId()) : nullptr;
  const auto id = window ? reinterpret_cast<Window>(window->GetGenericWindowId()) : 0;
  if (!display || !id)
  {
    return state;
  }
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(display, id, &root, &child, &rootX, &rootY, &x, &y, &mask))
  {
    return state; // on another screen
  }
  const int* size = window->GetSize();
  state.Inside = x >= 0 && y >= 0 && x < size[0] && y < size[1];
  state.Pixel[0] = x;
  // X counts rows down from the top: in a window 600 pixels high, y = 0 becomes 599.
  state.Pixel[1] = size[1] - 1 - y;
  state.LeftDown = (mask & Button1Mask) != 0;
  return state;
}
