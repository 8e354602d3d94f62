// A small class with one script method of each kind, bound for the runtime's tests, and an
// unbound subclass that scripts reach through its bound parent.
#ifndef vtkTclTestWidget_h
#define vtkTclTestWidget_h

#include "vtkObjectTclBinding.h"

#include <vtkObject.h>
#include <vtkSmartPointer.h>

#include <string>

class vtkTclTestWidget : public vtkObject
{
public:
  static vtkTclTestWidget* New();
  vtkTypeMacro(vtkTclTestWidget, vtkObject);

  vtkSetMacro(Count, int);
  vtkGetMacro(Count, int);
  vtkSetMacro(Enabled, bool);
  vtkGetMacro(Enabled, bool);
  vtkSetMacro(Scale, double);
  vtkGetMacro(Scale, double);
  vtkSetStringMacro(Label);
  vtkGetStringMacro(Label);
  vtkSetVector3Macro(Point, double);
  vtkGetVector3Macro(Point, double);

  void SetPartner(vtkTclTestWidget* partner) { this->Partner = partner; }
  vtkTclTestWidget* GetPartner() { return this->Partner; }
  // A new object the caller owns.
  vtkTclTestWidget* CreatePartner();

  // Overloads of one name and count: the int form is tried first.
  void Configure(int count) { this->Count = count; }
  void Configure(const char* label) { this->SetLabel(label); }

  // Writes into its argument, as some old methods do.
  static char* Reverse(char* text);
  void Fail();

protected:
  vtkTclTestWidget() = default;
  ~vtkTclTestWidget() override;

  int Count = 0;
  bool Enabled = false;
  double Scale = 1.0;
  char* Label = nullptr;
  double Point[3] = { 0.0, 0.0, 0.0 };
  vtkSmartPointer<vtkTclTestWidget> Partner;

private:
  vtkTclTestWidget(const vtkTclTestWidget&) = delete;
  void operator=(const vtkTclTestWidget&) = delete;
};

class vtkTclTestWidgetChild : public vtkTclTestWidget
{
public:
  static vtkTclTestWidgetChild* New();
  vtkTypeMacro(vtkTclTestWidgetChild, vtkTclTestWidget);

protected:
  vtkTclTestWidgetChild() = default;
  ~vtkTclTestWidgetChild() override = default;

private:
  vtkTclTestWidgetChild(const vtkTclTestWidgetChild&) = delete;
  void operator=(const vtkTclTestWidgetChild&) = delete;
};

vtkTclBindingDeclareMacro(vtkTclTestWidget);

// The documentation text of SetPoint in the table.
extern const char* const vtkTclTestWidgetSetPointDoc;

#endif
