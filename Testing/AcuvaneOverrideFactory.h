// A factory of a test's own classes: once registered (vtkObjectFactory::RegisterFactory), New of
// each class it replaces makes the test's class instead, as vtkObjectFactoryNewMacro lets an
// override do. Unregister it before the test ends, so that no other test meets its classes.
#ifndef AcuvaneOverrideFactory_h
#define AcuvaneOverrideFactory_h

#include <vtkObjectFactory.h>
#include <vtkVersionMacros.h> // VTK_SOURCE_VERSION

class AcuvaneOverrideFactory : public vtkObjectFactory
{
public:
  static AcuvaneOverrideFactory* New()
  {
    auto* factory = new AcuvaneOverrideFactory;
    factory->InitializeObjectBase();
    return factory;
  }
  vtkTypeMacro(AcuvaneOverrideFactory, vtkObjectFactory);
  const char* GetVTKSourceVersion() override { return VTK_SOURCE_VERSION; }
  const char* GetDescription() override { return "a test's own classes"; }

  /// New of `className` makes an `Override`, whose own class name is `overrideName`.
  template <class Override>
  void Replace(const char* className, const char* overrideName)
  {
    this->RegisterOverride(
      className, overrideName, "test", 1, []() -> vtkObject* { return Override::New(); });
  }
};

#endif
