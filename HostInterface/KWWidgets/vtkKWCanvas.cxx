/*
 * Creates the Tk canvas with zero highlight and border, so child windows can use its whole area.
 */
#include "vtkKWCanvas.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkKWCanvas);

void vtkKWCanvas::CreateWidget()
{
  this->CreateTkWidget("canvas", { "-highlightthickness", "0", "-borderwidth", "0" });
}

void vtkKWCanvas::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
