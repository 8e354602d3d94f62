/// vtkLumoraModuleLogic is the base of a loadable module's logic: the module's operations on the
/// scene and the views, reached through the host's application logic. The host creates the
/// module's logic through the module's factory and hands it the application logic and the scene.
///
/// Contracts:
/// - The application logic is referenced through the observer manager; it is not observed.
/// - The scene is the application logic's unless one is set on the module logic itself.
#ifndef vtkLumoraModuleLogic_h
#define vtkLumoraModuleLogic_h

#include "vtkLumoraLogic.h"

class vtkLumoraApplicationLogic;

class vtkLumoraModuleLogic : public vtkLumoraLogic
{
public:
  static vtkLumoraModuleLogic* New();
  vtkTypeMacro(vtkLumoraModuleLogic, vtkLumoraLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// Null by default.
  vtkLumoraApplicationLogic* GetApplicationLogic() { return this->ApplicationLogic; }
  virtual void SetApplicationLogic(vtkLumoraApplicationLogic* logic);
  ///@}

  /// The scene set on this logic, else the application logic's, else null.
  vtkSCNXScene* GetSCNXScene() override;

protected:
  vtkLumoraModuleLogic();
  ~vtkLumoraModuleLogic() override;

private:
  vtkLumoraModuleLogic(const vtkLumoraModuleLogic&) = delete;
  void operator=(const vtkLumoraModuleLogic&) = delete;

  vtkLumoraApplicationLogic* ApplicationLogic = nullptr; // held through the observer manager
};

#endif
