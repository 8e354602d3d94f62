/*
 * Supplies a fixed node ID, as static text, for the grey colour table; it keeps no state, so the
 * answer does not depend on a scene.
 */
#include "vtkLumoraColorLogic.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkLumoraColorLogic);

vtkLumoraColorLogic::vtkLumoraColorLogic() = default;

vtkLumoraColorLogic::~vtkLumoraColorLogic() = default;

const char* vtkLumoraColorLogic::GetDefaultVolumeColorNodeID()
{
  return "vtkLumoraColorTableGrey";
}

void vtkLumoraColorLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "DefaultVolumeColorNodeID: " << this->GetDefaultVolumeColorNodeID() << "\n";
}
