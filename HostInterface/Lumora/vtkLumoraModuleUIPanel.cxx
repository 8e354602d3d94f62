/*
 * Keeps a growing list of titled frames inside one widget, where a page's id is its index in
 * Pages. AddPage is the only method that adds to the list and nothing removes from it, so an id
 * stays valid for the panel's life. The lookups by title or id read the same list and answer null
 * when nothing matches.
 */
#include "vtkLumoraModuleUIPanel.h"

#include "vtkKWFrame.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkLumoraModuleUIPanel);

vtkLumoraModuleUIPanel::vtkLumoraModuleUIPanel() = default;

vtkLumoraModuleUIPanel::~vtkLumoraModuleUIPanel() = default;

int vtkLumoraModuleUIPanel::AddPage(const char* title, const char*, const char*)
{
  if (!title || !*title)
  {
    vtkErrorMacro("AddPage: a page needs a title");
    return -1;
  }
  for (int id = 0; id < this->GetNumberOfPages(); ++id)
  {
    if (this->Pages[id].Title == title)
    {
      return id;
    }
  }
  if (!this->IsCreated())
  {
    // Create can leave the widget uncreated, so the state is tested again before a frame is
    // parented to it.
    this->Create();
    if (!this->IsCreated())
    {
      vtkErrorMacro("AddPage: the panel cannot be created for page " << title);
      return -1;
    }
  }
  Page page;
  page.Title = title;
  page.Frame = vtkSmartPointer<vtkKWFrame>::New();
  // The parent comes before Create, because a Tk widget's path name starts with its parent's.
  page.Frame->SetParent(this);
  page.Frame->Create();
  this->Script("pack %s -side top -fill both -expand y", page.Frame->GetWidgetName());
  this->Pages.push_back(page);
  return this->GetNumberOfPages() - 1;
}

vtkKWFrame* vtkLumoraModuleUIPanel::GetPageWidget(const char* title)
{
  for (const Page& page : this->Pages)
  {
    if (title && page.Title == title)
    {
      return page.Frame;
    }
  }
  return nullptr;
}

vtkKWFrame* vtkLumoraModuleUIPanel::GetPageWidget(int id)
{
  return id >= 0 && id < this->GetNumberOfPages() ? this->Pages[id].Frame.GetPointer() : nullptr;
}

const char* vtkLumoraModuleUIPanel::GetPageTitle(int id)
{
  return id >= 0 && id < this->GetNumberOfPages() ? this->Pages[id].Title.c_str() : nullptr;
}

void vtkLumoraModuleUIPanel::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  for (const Page& page : this->Pages)
  {
    os << indent << "Page: " << page.Title << "\n";
  }
}
