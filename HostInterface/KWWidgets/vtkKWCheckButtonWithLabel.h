/// vtkKWCheckButtonWithLabel is a caption on the left and a check button to its right. Observe the
/// inner widget, `GetWidget()`, for its events; both parts are owned and created with this widget.
#ifndef vtkKWCheckButtonWithLabel_h
#define vtkKWCheckButtonWithLabel_h

#include "vtkKWWidgetWithLabel.h"

class vtkKWCheckButton;

class vtkKWCheckButtonWithLabel : public vtkKWWidgetWithLabel
{
public:
  static vtkKWCheckButtonWithLabel* New();
  vtkTypeMacro(vtkKWCheckButtonWithLabel, vtkKWWidgetWithLabel);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The inner widget (owned).
  vtkKWCheckButton* GetWidget();

protected:
  vtkKWCheckButtonWithLabel();
  ~vtkKWCheckButtonWithLabel() override;
  void CreateWidget() override;
  void UpdateEnableState() override;

private:
  vtkKWCheckButtonWithLabel(const vtkKWCheckButtonWithLabel&) = delete;
  void operator=(const vtkKWCheckButtonWithLabel&) = delete;

  vtkSmartPointer<vtkKWCheckButton> Widget;
};

#endif
