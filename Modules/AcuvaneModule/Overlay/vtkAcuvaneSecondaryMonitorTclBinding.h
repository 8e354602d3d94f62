/// Script binding of the overlay display vtkAcuvaneSecondaryMonitor (superclass vtkObject).
#ifndef vtkAcuvaneSecondaryMonitorTclBinding_h
#define vtkAcuvaneSecondaryMonitorTclBinding_h

#include "vtkObjectTclBinding.h"

vtkTclBindingDeclareMacro(vtkAcuvaneSecondaryMonitor);

#endif
