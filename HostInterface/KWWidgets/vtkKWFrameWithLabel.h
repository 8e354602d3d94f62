/// vtkKWFrameWithLabel is a frame with a caption in its border (Tk labelframe). Children go into
/// the inner frame, `GetFrame()`, which exists from construction and is created with this widget.
#ifndef vtkKWFrameWithLabel_h
#define vtkKWFrameWithLabel_h

#include "vtkKWWidget.h"

#include <vtkSmartPointer.h> // for the inner frame

#include <string>

class vtkKWFrame;

class vtkKWFrameWithLabel : public vtkKWWidget
{
public:
  static vtkKWFrameWithLabel* New();
  vtkTypeMacro(vtkKWFrameWithLabel, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The caption; default empty.
  void SetLabelText(const char* text);
  const char* GetLabelText() { return this->LabelText.c_str(); }
  ///@}

  /// The frame that holds the content (owned).
  vtkKWFrame* GetFrame();

protected:
  vtkKWFrameWithLabel();
  ~vtkKWFrameWithLabel() override;
  void CreateWidget() override;

private:
  vtkKWFrameWithLabel(const vtkKWFrameWithLabel&) = delete;
  void operator=(const vtkKWFrameWithLabel&) = delete;

  vtkSmartPointer<vtkKWFrame> Frame;
  std::string LabelText;
};

#endif
