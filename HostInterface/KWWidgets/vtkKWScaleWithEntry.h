/// vtkKWScaleWithEntry is a caption, a horizontal slider (Tk scale) and an entry showing the
/// same value. Dragging the slider, or typing a value and pressing Return, changes the value;
/// a typed value is clamped to the range and rounded to the resolution by the slider.
///
/// Event: `ScaleValueChangedEvent` (10001) when the user changes the value; call data: the new
/// value, `double*`. `SetValue` from code raises no event.
#ifndef vtkKWScaleWithEntry_h
#define vtkKWScaleWithEntry_h

#include "vtkKWWidgetWithLabel.h"

#include <vtkSmartPointer.h> // for the entry

#include <string>

class vtkKWEntry;

class vtkKWScaleWithEntry : public vtkKWWidgetWithLabel
{
public:
  static vtkKWScaleWithEntry* New();
  vtkTypeMacro(vtkKWScaleWithEntry, vtkKWWidgetWithLabel);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    ScaleValueChangedEvent = 10001
  };

  ///@{
  /// Range of the value, default 0 to 100; a reversed range is put in order.
  void SetRange(double minimum, double maximum);
  vtkGetVector2Macro(Range, double);
  ///@}

  ///@{
  /// Step of the slider, default 1; must be positive.
  void SetResolution(double resolution);
  vtkGetMacro(Resolution, double);
  ///@}

  ///@{
  /// The value, clamped to the range; default 0.
  void SetValue(double value);
  vtkGetMacro(Value, double);
  ///@}

  ///@{
  /// Length of the slider in pixels; default 100.
  void SetLength(int length);
  vtkGetMacro(Length, int);
  ///@}

  /// The entry beside the slider (owned).
  vtkKWEntry* GetEntry();

protected:
  vtkKWScaleWithEntry();
  ~vtkKWScaleWithEntry() override;
  void CreateWidget() override;
  void UpdateEnableState() override;
  int HandleCallback(int objc, Tcl_Obj* const objv[]) override;

private:
  vtkKWScaleWithEntry(const vtkKWScaleWithEntry&) = delete;
  void operator=(const vtkKWScaleWithEntry&) = delete;

  void EntryChanged(vtkObject*, unsigned long, void*);
  void ShowValue();
  void ConfigureScale();
  void UserChangedValue(double value);

  vtkSmartPointer<vtkKWEntry> Entry;
  std::string ScaleName;
  std::string VariableName;
  double Range[2] = { 0.0, 100.0 };
  double Resolution = 1.0;
  double Value = 0.0;
  int Length = 100;
};

#endif
