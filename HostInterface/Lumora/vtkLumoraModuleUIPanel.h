/// vtkLumoraModuleUIPanel is the area of the main window that shows one module: a stack of named
/// pages, each a frame the module builds its widgets in. A module adds its page once
/// (`AddPage`) and then finds it again by the same title (`GetPageWidget`).
///
/// Contracts:
/// - Pages are created with the panel; AddPage creates the panel first when it has an application
///   but is not created yet, so a module panel built without a host still gets real frames.
/// - Page titles are unique: adding a title again returns the existing page's id.
/// - The panel owns its pages; a page widget lives as long as the panel.
#ifndef vtkLumoraModuleUIPanel_h
#define vtkLumoraModuleUIPanel_h

#include "vtkKWWidget.h"

#include <vtkSmartPointer.h> // for the pages

#include <string>
#include <vector>

class vtkKWFrame;

class vtkLumoraModuleUIPanel : public vtkKWWidget
{
public:
  static vtkLumoraModuleUIPanel* New();
  vtkTypeMacro(vtkLumoraModuleUIPanel, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Adds a page; returns its id (0, 1, ...), or -1 without a title or an application. The
  /// balloon help and the icon belong to a page's tab, and the panel shows no tabs: both are
  /// accepted and not shown (a balloon on the page frame would follow the pointer over every
  /// gap between the module's widgets).
  int AddPage(const char* title, const char* balloon = nullptr, const char* icon = nullptr);

  /// The page of that title, or null.
  vtkKWFrame* GetPageWidget(const char* title);
  vtkKWFrame* GetPageWidget(int id);
  int GetNumberOfPages() { return static_cast<int>(this->Pages.size()); }
  /// The title of a page; null for an id out of range.
  const char* GetPageTitle(int id);

protected:
  vtkLumoraModuleUIPanel();
  ~vtkLumoraModuleUIPanel() override;

private:
  vtkLumoraModuleUIPanel(const vtkLumoraModuleUIPanel&) = delete;
  void operator=(const vtkLumoraModuleUIPanel&) = delete;

  struct Page
  {
    std::string Title;
    vtkSmartPointer<vtkKWFrame> Frame;
  };
  std::vector<Page> Pages;
};

#endif
