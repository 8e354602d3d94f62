/// vtkKWEntrySet is a set of entries known by ids (see vtkKWWidgetSet for ids and layout). The
/// entries are owned by the set; observe each one for its own events.
#ifndef vtkKWEntrySet_h
#define vtkKWEntrySet_h

#include "vtkKWWidgetSet.h"

class vtkKWEntry;

class vtkKWEntrySet : public vtkKWWidgetSet
{
public:
  static vtkKWEntrySet* New();
  vtkTypeMacro(vtkKWEntrySet, vtkKWWidgetSet);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Adds a widget under an unused id and returns it; null when the id is taken.
  vtkKWEntry* AddWidget(int id);
  /// The widget with this id, or null.
  vtkKWEntry* GetWidget(int id);
  /// The n-th widget in adding order, or null.
  vtkKWEntry* GetNthWidget(int n);

protected:
  vtkKWEntrySet() = default;
  ~vtkKWEntrySet() override = default;
  vtkSmartPointer<vtkKWWidget> MakeWidget() override;

private:
  vtkKWEntrySet(const vtkKWEntrySet&) = delete;
  void operator=(const vtkKWEntrySet&) = delete;
};

#endif
