/*
 * Keeps an ordered list of child widgets with caller-chosen ids and lays them out in a Tk grid
 * inside its own frame. Widgets added early wait in the list until CreateWidget makes them; later
 * ones are created on the spot. Each change of layout setting runs Pack over the whole list, which
 * does nothing until the frame exists.
 */
#include "vtkKWWidgetSet.h"

vtkKWWidgetSet::~vtkKWWidgetSet() = default;

int vtkKWWidgetSet::GetIdOfNthWidget(int n)
{
  return n >= 0 && n < this->GetNumberOfWidgets() ? this->Widgets[n].first : -1;
}

int vtkKWWidgetSet::HasWidget(int id)
{
  return this->GetWidgetInternal(id) ? 1 : 0;
}

vtkKWWidget* vtkKWWidgetSet::GetWidgetInternal(int id)
{
  for (const auto& entry : this->Widgets)
  {
    if (entry.first == id)
    {
      return entry.second;
    }
  }
  return nullptr;
}

vtkKWWidget* vtkKWWidgetSet::GetNthWidgetInternal(int n)
{
  return n >= 0 && n < this->GetNumberOfWidgets() ? this->Widgets[n].second.GetPointer()
                                                  : nullptr;
}

vtkKWWidget* vtkKWWidgetSet::AddWidgetInternal(int id)
{
  if (this->HasWidget(id))
  {
    vtkErrorMacro("AddWidget: the set already has a widget with id " << id);
    return nullptr;
  }
  vtkSmartPointer<vtkKWWidget> widget = this->MakeWidget();
  // The parent must be set before Create, which builds the child's path from it.
  widget->SetParent(this);
  this->Widgets.emplace_back(id, widget);
  if (this->IsCreated())
  {
    widget->Create();
    widget->SetEnabled(this->Enabled);
    this->Pack();
  }
  this->Modified();
  // The set holds the owning reference; the caller gets a plain pointer.
  return widget;
}

void vtkKWWidgetSet::CreateWidget()
{
  // The frame comes first, since Tk needs it to exist before the children's paths can be used.
  if (!this->CreateTkWidget("frame"))
  {
    return;
  }
  for (const auto& entry : this->Widgets)
  {
    entry.second->Create();
  }
  this->Pack();
}

void vtkKWWidgetSet::Pack()
{
  if (!this->IsCreated())
  {
    return;
  }
  int max = this->MaximumNumberOfWidgetsInPackingDirection;
  int n = 0;
  for (const auto& entry : this->Widgets)
  {
    vtkKWWidget* widget = entry.second;
    // Skipped widgets do not advance n, so they leave no gap in the grid.
    if (!widget->IsCreated() || widget->GetParent() != this)
    {
      continue;
    }
    // With a limit of 3, the widget at n = 5 has along 2 and across 1: row 1, column 2 when
    // packing horizontally, otherwise row 2, column 1.
    int along = max > 0 ? n % max : n;
    int across = max > 0 ? n / max : 0;
    int row = this->PackHorizontally ? across : along;
    int column = this->PackHorizontally ? along : across;
    // Running grid again on a placed widget moves it, so no "grid forget" is needed first.
    this->Script("grid %s -row %d -column %d -sticky news -padx %d -pady %d",
      widget->GetWidgetName(), row, column, this->WidgetsPadX, this->WidgetsPadY);
    ++n;
  }
}

void vtkKWWidgetSet::SetPackHorizontally(int horizontally)
{
  this->PackHorizontally = horizontally ? 1 : 0;
  this->Pack();
  this->Modified();
}

void vtkKWWidgetSet::SetMaximumNumberOfWidgetsInPackingDirection(int count)
{
  this->MaximumNumberOfWidgetsInPackingDirection = count < 0 ? 0 : count;
  this->Pack();
  this->Modified();
}

void vtkKWWidgetSet::SetWidgetsPadX(int pad)
{
  this->WidgetsPadX = pad < 0 ? 0 : pad;
  this->Pack();
  this->Modified();
}

void vtkKWWidgetSet::SetWidgetsPadY(int pad)
{
  this->WidgetsPadY = pad < 0 ? 0 : pad;
  this->Pack();
  this->Modified();
}

void vtkKWWidgetSet::UpdateEnableState()
{
  for (const auto& entry : this->Widgets)
  {
    // Only the children are updated, as a Tk frame has no -state option.
    entry.second->SetEnabled(this->Enabled);
  }
}

void vtkKWWidgetSet::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "NumberOfWidgets: " << this->GetNumberOfWidgets() << "\n";
  os << indent << "PackHorizontally: " << this->PackHorizontally << "\n";
  os << indent << "MaximumNumberOfWidgetsInPackingDirection: "
     << this->MaximumNumberOfWidgetsInPackingDirection << "\n";
}
