/// vtkLumoraColorLogic names the colour tables volumes are shown with. The host's slice views
/// show scalar volumes in grey only, so the default volume colour is the grey ramp; a display
/// node records its ID so that scene files keep which table was meant.
#ifndef vtkLumoraColorLogic_h
#define vtkLumoraColorLogic_h

#include "vtkLumoraLogic.h"

class vtkLumoraColorLogic : public vtkLumoraLogic
{
public:
  static vtkLumoraColorLogic* New();
  vtkTypeMacro(vtkLumoraColorLogic, vtkLumoraLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// ID of the grey ramp, "vtkLumoraColorTableGrey". Static text; do not free.
  virtual const char* GetDefaultVolumeColorNodeID();

protected:
  vtkLumoraColorLogic();
  ~vtkLumoraColorLogic() override;

private:
  vtkLumoraColorLogic(const vtkLumoraColorLogic&) = delete;
  void operator=(const vtkLumoraColorLogic&) = delete;
};

#endif
