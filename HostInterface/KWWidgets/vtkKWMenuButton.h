/// vtkKWMenuButton is a button that drops down its menu (Tk menubutton) and shows the label of
/// the selected entry. The menu, `GetMenu()`, is owned and created with the button; observe it
/// for `vtkKWMenu::MenuItemInvokedEvent` (10005). The button's text follows the picked entry
/// before observers of the menu run.
#ifndef vtkKWMenuButton_h
#define vtkKWMenuButton_h

#include "vtkKWWidget.h"

#include <vtkSmartPointer.h> // for the menu

#include <string>

class vtkKWMenu;

class vtkKWMenuButton : public vtkKWWidget
{
public:
  static vtkKWMenuButton* New();
  vtkTypeMacro(vtkKWMenuButton, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKWMenu* GetMenu();

  ///@{
  /// The shown value. Setting it selects the first menu entry with that label (or clears the
  /// selection when there is none) and shows the text.
  void SetValue(const char* value);
  const char* GetValue() { return this->Value.c_str(); }
  ///@}

  ///@{
  /// Width in characters; 0 (the default) sizes the button to its text.
  void SetWidth(int width);
  vtkGetMacro(Width, int);
  ///@}

protected:
  vtkKWMenuButton();
  ~vtkKWMenuButton() override;
  void CreateWidget() override;

private:
  vtkKWMenuButton(const vtkKWMenuButton&) = delete;
  void operator=(const vtkKWMenuButton&) = delete;

  void MenuItemPicked(vtkObject*, unsigned long, void* callData);
  void ShowValue();

  vtkSmartPointer<vtkKWMenu> Menu;
  std::string Value;
  int Width = 0;
};

#endif
