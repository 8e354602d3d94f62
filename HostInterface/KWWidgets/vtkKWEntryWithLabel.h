/// vtkKWEntryWithLabel is a caption on the left and a text entry to its right. Observe the inner
/// widget, `GetWidget()`, for its events; both parts are owned and created with this widget.
#ifndef vtkKWEntryWithLabel_h
#define vtkKWEntryWithLabel_h

#include "vtkKWWidgetWithLabel.h"

class vtkKWEntry;

class vtkKWEntryWithLabel : public vtkKWWidgetWithLabel
{
public:
  static vtkKWEntryWithLabel* New();
  vtkTypeMacro(vtkKWEntryWithLabel, vtkKWWidgetWithLabel);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The inner widget (owned).
  vtkKWEntry* GetWidget();

protected:
  vtkKWEntryWithLabel();
  ~vtkKWEntryWithLabel() override;
  void CreateWidget() override;
  void UpdateEnableState() override;

private:
  vtkKWEntryWithLabel(const vtkKWEntryWithLabel&) = delete;
  void operator=(const vtkKWEntryWithLabel&) = delete;

  vtkSmartPointer<vtkKWEntry> Widget;
};

#endif
