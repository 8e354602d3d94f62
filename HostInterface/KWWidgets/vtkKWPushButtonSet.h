/// vtkKWPushButtonSet is a set of push buttons known by ids (see vtkKWWidgetSet for ids and
/// layout). The push buttons are owned by the set; observe each one for its own events.
#ifndef vtkKWPushButtonSet_h
#define vtkKWPushButtonSet_h

#include "vtkKWWidgetSet.h"

class vtkKWPushButton;

class vtkKWPushButtonSet : public vtkKWWidgetSet
{
public:
  static vtkKWPushButtonSet* New();
  vtkTypeMacro(vtkKWPushButtonSet, vtkKWWidgetSet);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Adds a widget under an unused id and returns it; null when the id is taken.
  vtkKWPushButton* AddWidget(int id);
  /// The widget with this id, or null.
  vtkKWPushButton* GetWidget(int id);
  /// The n-th widget in adding order, or null.
  vtkKWPushButton* GetNthWidget(int n);

protected:
  vtkKWPushButtonSet() = default;
  ~vtkKWPushButtonSet() override = default;
  vtkSmartPointer<vtkKWWidget> MakeWidget() override;

private:
  vtkKWPushButtonSet(const vtkKWPushButtonSet&) = delete;
  void operator=(const vtkKWPushButtonSet&) = delete;
};

#endif
