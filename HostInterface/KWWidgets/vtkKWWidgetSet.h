/// vtkKWWidgetSet is the base of the sets of widgets of one kind (entries, push buttons): a
/// frame whose widgets are known by an id chosen by the caller and laid out in a grid, in the
/// order they were added. Widgets added before the set is created are created with it.
///
/// Layout: with `PackHorizontally` on, widgets go side by side in rows, otherwise one under the
/// other in columns; `MaximumNumberOfWidgetsInPackingDirection` (0, the default, means no limit)
/// starts a new row (or column) after that many.
#ifndef vtkKWWidgetSet_h
#define vtkKWWidgetSet_h

#include "vtkKWWidget.h"

#include <vtkSmartPointer.h> // for the widgets

#include <utility>
#include <vector>

class vtkKWWidgetSet : public vtkKWWidget
{
public:
  vtkTypeMacro(vtkKWWidgetSet, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  int GetNumberOfWidgets() { return static_cast<int>(this->Widgets.size()); }
  /// The id of the n-th widget in adding order, or -1.
  int GetIdOfNthWidget(int n);
  int HasWidget(int id);

  void SetPackHorizontally(int horizontally);
  vtkGetMacro(PackHorizontally, int);
  vtkBooleanMacro(PackHorizontally, int);
  void SetMaximumNumberOfWidgetsInPackingDirection(int count);
  vtkGetMacro(MaximumNumberOfWidgetsInPackingDirection, int);

  ///@{
  /// Space around each widget, in pixels; default 0.
  void SetWidgetsPadX(int pad);
  void SetWidgetsPadY(int pad);
  ///@}

protected:
  vtkKWWidgetSet() = default;
  ~vtkKWWidgetSet() override;
  void CreateWidget() override;
  void UpdateEnableState() override;

  /// Makes a new, uncreated widget of the set's kind.
  virtual vtkSmartPointer<vtkKWWidget> MakeWidget() = 0;

  /// Adds a widget under an unused id; null when the id is taken.
  vtkKWWidget* AddWidgetInternal(int id);
  vtkKWWidget* GetWidgetInternal(int id);
  vtkKWWidget* GetNthWidgetInternal(int n);

private:
  vtkKWWidgetSet(const vtkKWWidgetSet&) = delete;
  void operator=(const vtkKWWidgetSet&) = delete;

  void Pack();

  std::vector<std::pair<int, vtkSmartPointer<vtkKWWidget>>> Widgets;
  int PackHorizontally = 0;
  int MaximumNumberOfWidgetsInPackingDirection = 0;
  int WidgetsPadX = 0;
  int WidgetsPadY = 0;
};

#endif
