/*
 * Chooses the object that New returns, trying the instance override, then the object factories,
 * then the RandR implementation.
 */
#include "vtkDisplayServices.h"

#include "vtkXRandRDisplayServices.h"

#include <vtkObjectFactory.h>
#include <vtkSmartPointer.h>

namespace
{
vtkSmartPointer<vtkDisplayServices>& InstanceOverride()
{
  // Function-local so that it exists before any test's static initialisers run.
  static vtkSmartPointer<vtkDisplayServices> instance;
  return instance;
}
}

vtkDisplayServices* vtkDisplayServices::New()
{
  if (vtkDisplayServices* services = InstanceOverride())
  {
    // The caller will release what it gets, so the override's own reference must not be the one
    // handed out.
    services->Register(nullptr);
    return services;
  }
  vtkObject* created = vtkObjectFactory::CreateInstance("vtkDisplayServices", true);
  if (vtkDisplayServices* services = vtkDisplayServices::SafeDownCast(created))
  {
    return services;
  }
  // A factory object of another type is released here before falling back.
  if (created)
  {
    created->Delete();
  }
  return vtkXRandRDisplayServices::New();
}

void vtkDisplayServices::SetInstanceOverride(vtkDisplayServices* services)
{
  InstanceOverride() = services;
}

void vtkDisplayServices::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
