/// vtkKWFrame is a plain Tk frame: a container that other widgets are created in and packed or
/// gridded into.
#ifndef vtkKWFrame_h
#define vtkKWFrame_h

#include "vtkKWWidget.h"

class vtkKWFrame : public vtkKWWidget
{
public:
  static vtkKWFrame* New();
  vtkTypeMacro(vtkKWFrame, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

protected:
  vtkKWFrame() = default;
  ~vtkKWFrame() override = default;

private:
  vtkKWFrame(const vtkKWFrame&) = delete;
  void operator=(const vtkKWFrame&) = delete;
};

#endif
