/// vtkKWCanvas is a Tk canvas without border or highlight, used as a viewport: widgets created
/// as its children can be shown in it as window items and are clipped to it.
#ifndef vtkKWCanvas_h
#define vtkKWCanvas_h

#include "vtkKWWidget.h"

class vtkKWCanvas : public vtkKWWidget
{
public:
  static vtkKWCanvas* New();
  vtkTypeMacro(vtkKWCanvas, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

protected:
  vtkKWCanvas() = default;
  ~vtkKWCanvas() override = default;
  void CreateWidget() override;

private:
  vtkKWCanvas(const vtkKWCanvas&) = delete;
  void operator=(const vtkKWCanvas&) = delete;
};

#endif
