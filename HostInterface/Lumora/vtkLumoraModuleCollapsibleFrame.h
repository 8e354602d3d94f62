/// vtkLumoraModuleCollapsibleFrame is a titled section of a module page: a header button with
/// the label and, below it, the frame that holds the section's widgets (`GetFrame()`). Pressing
/// the header hides or shows that frame. Children go into GetFrame(), which exists from
/// construction and is created with this widget. Expanded by default.
#ifndef vtkLumoraModuleCollapsibleFrame_h
#define vtkLumoraModuleCollapsibleFrame_h

#include "vtkKWWidget.h"

#include <vtkSmartPointer.h> // for the parts

#include <string>

class vtkCallbackCommand;
class vtkKWFrame;
class vtkKWPushButton;

class vtkLumoraModuleCollapsibleFrame : public vtkKWWidget
{
public:
  static vtkLumoraModuleCollapsibleFrame* New();
  vtkTypeMacro(vtkLumoraModuleCollapsibleFrame, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The section title; default empty.
  void SetLabelText(const char* text);
  const char* GetLabelText() { return this->LabelText.c_str(); }
  ///@}

  /// The frame that holds the content (owned).
  vtkKWFrame* GetFrame() { return this->Frame; }
  /// The header button (owned); pressing it toggles the frame.
  vtkKWPushButton* GetLabelButton() { return this->LabelButton; }

  void CollapseFrame();
  void ExpandFrame();
  int IsFrameCollapsed() { return this->Collapsed ? 1 : 0; }

protected:
  vtkLumoraModuleCollapsibleFrame();
  ~vtkLumoraModuleCollapsibleFrame() override;
  void CreateWidget() override;

private:
  vtkLumoraModuleCollapsibleFrame(const vtkLumoraModuleCollapsibleFrame&) = delete;
  void operator=(const vtkLumoraModuleCollapsibleFrame&) = delete;

  static void HeaderPressed(vtkObject*, unsigned long, void* clientData, void*);
  void ShowState();

  vtkSmartPointer<vtkKWPushButton> LabelButton;
  vtkSmartPointer<vtkKWFrame> Frame;
  vtkSmartPointer<vtkCallbackCommand> HeaderCommand;
  std::string LabelText;
  bool Collapsed = false;
};

#endif
