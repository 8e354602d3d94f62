/// vtkKWMenuButtonWithLabel is a caption on the left and a menu button to its right. Observe the
/// inner widget, `GetWidget()`, for its events; both parts are owned and created with this widget.
#ifndef vtkKWMenuButtonWithLabel_h
#define vtkKWMenuButtonWithLabel_h

#include "vtkKWWidgetWithLabel.h"

class vtkKWMenuButton;

class vtkKWMenuButtonWithLabel : public vtkKWWidgetWithLabel
{
public:
  static vtkKWMenuButtonWithLabel* New();
  vtkTypeMacro(vtkKWMenuButtonWithLabel, vtkKWWidgetWithLabel);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The inner widget (owned).
  vtkKWMenuButton* GetWidget();

protected:
  vtkKWMenuButtonWithLabel();
  ~vtkKWMenuButtonWithLabel() override;
  void CreateWidget() override;
  void UpdateEnableState() override;

private:
  vtkKWMenuButtonWithLabel(const vtkKWMenuButtonWithLabel&) = delete;
  void operator=(const vtkKWMenuButtonWithLabel&) = delete;

  vtkSmartPointer<vtkKWMenuButton> Widget;
};

#endif
