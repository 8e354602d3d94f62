/*
 * Adds only factory creation and printing to the base widget.
 */
#include "vtkKWFrame.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkKWFrame);

void vtkKWFrame::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
