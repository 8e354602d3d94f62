/// vtkKWTextWithScrollbars is a vtkKWText, `GetWidget()`, with a vertical scroll bar beside it.
/// Both are owned and created with this widget.
#ifndef vtkKWTextWithScrollbars_h
#define vtkKWTextWithScrollbars_h

#include "vtkKWWidget.h"

#include <vtkSmartPointer.h> // for the text

class vtkKWText;

class vtkKWTextWithScrollbars : public vtkKWWidget
{
public:
  static vtkKWTextWithScrollbars* New();
  vtkTypeMacro(vtkKWTextWithScrollbars, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKWText* GetWidget();

protected:
  vtkKWTextWithScrollbars();
  ~vtkKWTextWithScrollbars() override;
  void CreateWidget() override;
  void UpdateEnableState() override;

private:
  vtkKWTextWithScrollbars(const vtkKWTextWithScrollbars&) = delete;
  void operator=(const vtkKWTextWithScrollbars&) = delete;

  vtkSmartPointer<vtkKWText> Widget;
};

#endif
