/// vtkKWMenu is a Tk menu: the drop-down of radio entries inside vtkKWMenuButton, or a window's
/// menu bar and its menus, with command entries, cascades (a submenu under a label) and
/// separators. At most one radio entry is selected; indices count from 0 in the order the
/// entries were added, separators included.
///
/// Event: `MenuItemInvokedEvent` (10005) when the user picks a radio or command entry (or Tk's
/// "invoke" does); call data: the entry's index, `int*`. `SelectItem` from code raises no event.
///
/// Entries added and the selection made before `Create` are kept and shown when it is created.
/// A cascade's submenu must have this menu as its parent (Tk's rule for cascades); it is
/// referenced and created with this menu.
#ifndef vtkKWMenu_h
#define vtkKWMenu_h

#include "vtkKWWidget.h"

#include <vtkSmartPointer.h> // for the submenus

#include <string>
#include <vector>

class vtkKWMenu : public vtkKWWidget
{
public:
  static vtkKWMenu* New();
  vtkTypeMacro(vtkKWMenu, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    MenuItemInvokedEvent = 10005
  };

  ///@{
  /// Appends an entry; returns its index, or -1 when Tk refuses it.
  int AddRadioButton(const char* label);
  int AddCommand(const char* label);
  int AddCascade(const char* label, vtkKWMenu* submenu);
  int AddSeparator();
  ///@}
  /// The submenu of a cascade entry, else null.
  vtkKWMenu* GetItemCascade(int index);
  void DeleteAllItems();
  int GetNumberOfItems() { return static_cast<int>(this->Labels.size()); }
  /// The label of an entry; null for an index out of range.
  const char* GetItemLabel(int index);
  /// The index of the first entry with this label, or -1.
  int GetIndexOfItem(const char* label);

  /// Selects an entry (-1 or an index out of range clears the selection).
  void SelectItem(int index);
  /// Picks an entry as the user does (Tk's "invoke": selects it and raises the event); returns 0
  /// for an index out of range, a cascade or separator, or a menu not created.
  int InvokeItem(int index);
  /// The selected entry's index, or -1 when none is selected.
  int GetIndexOfSelectedItem();

protected:
  vtkKWMenu() = default;
  ~vtkKWMenu() override;
  void CreateWidget() override;
  int HandleCallback(int objc, Tcl_Obj* const objv[]) override;

private:
  vtkKWMenu(const vtkKWMenu&) = delete;
  void operator=(const vtkKWMenu&) = delete;

  enum ItemKind
  {
    RadioItem,
    CommandItem,
    CascadeItem,
    SeparatorItem
  };
  int AddItem(ItemKind kind, const char* label, vtkKWMenu* submenu);
  /// Adds entry `index` to the Tk menu.
  bool AddTkEntry(int index);

  std::vector<std::string> Labels;
  std::vector<ItemKind> Kinds;
  std::vector<vtkSmartPointer<vtkKWMenu>> Cascades;
  std::string VariableName;
  int SelectionBeforeCreate = -1;
};

#endif
