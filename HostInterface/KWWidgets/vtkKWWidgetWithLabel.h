/// vtkKWWidgetWithLabel is the base of the "widget with a caption" kinds: a frame holding a
/// label on the left and, in the subclasses, one widget to its right. Both parts are owned and
/// created with the frame; the enabled state passes to both.
#ifndef vtkKWWidgetWithLabel_h
#define vtkKWWidgetWithLabel_h

#include "vtkKWWidget.h"

#include <vtkSmartPointer.h> // for the label

class vtkKWLabel;

class vtkKWWidgetWithLabel : public vtkKWWidget
{
public:
  vtkTypeMacro(vtkKWWidgetWithLabel, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The caption (owned).
  vtkKWLabel* GetLabel();

  ///@{
  /// Shortcut for GetLabel()->SetText.
  void SetLabelText(const char* text);
  const char* GetLabelText();
  ///@}

protected:
  vtkKWWidgetWithLabel();
  ~vtkKWWidgetWithLabel() override;

  /// Creates the frame and the label; subclasses then create and pack their widget.
  void CreateWidget() override;
  void UpdateEnableState() override;

  /// Creates a part of this widget and packs it to the right of what is already there.
  void CreateAndPackPart(vtkKWWidget* part);

private:
  vtkKWWidgetWithLabel(const vtkKWWidgetWithLabel&) = delete;
  void operator=(const vtkKWWidgetWithLabel&) = delete;

  vtkSmartPointer<vtkKWLabel> Label;
};

#endif
