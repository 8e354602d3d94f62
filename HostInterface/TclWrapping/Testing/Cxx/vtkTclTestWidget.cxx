/*
 * Implements the test widget and binds it to scripts through a table of entries, each pairing a
 * method name and a declaration text with a callable. A script call reaches the widget's
 * dispatcher, which runs the matching entry or passes the call on to vtkObject's binding. Between
 * them the entries cover plain values, strings, vectors, object arguments and results, overloads,
 * a static method and one that throws.
 */
#include "vtkTclTestWidget.h"

#include <vtkObjectFactory.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

// New lets a registered object factory supply the instance and constructs the class itself when
// none does.
vtkObjectFactoryNewMacro(vtkTclTestWidget);
vtkObjectFactoryNewMacro(vtkTclTestWidgetChild);

const char* const vtkTclTestWidgetSetPointDoc = " Point in RAS, millimetres.\n";

vtkTclTestWidget::~vtkTclTestWidget()
{
  // The string setter keeps its own copy of the label; setting null frees it.
  this->SetLabel(nullptr);
}

vtkTclTestWidget* vtkTclTestWidget::CreatePartner()
{
  // The new object's first reference goes to the caller, which must release it; the table does so
  // by taking it into a smart pointer.
  return vtkTclTestWidget::New();
}

char* vtkTclTestWidget::Reverse(char* text)
{
  // Reverses in place, "abc" to "cba", so the text must be writable, null-terminated and not null.
  std::reverse(text, text + std::strlen(text));
  return text;
}

void vtkTclTestWidget::Fail()
{
  throw std::runtime_error("boom");
}

namespace
{
using W = vtkTclTestWidget;
// Order matters where name and word count agree: Configure with int stands before the string form,
// so "12" sets Count while "abc" falls through to Label. Lambdas choose between overloads such as
// SetPoint, where a plain member pointer would be ambiguous.
const std::vector<vtkTclMethodEntry> vtkTclTestWidgetMethods = {
  vtkTclMethod<W>("SetCount", &W::SetCount, "virtual void SetCount (int _arg);"),
  vtkTclMethod<W>("GetCount", &W::GetCount, "virtual int GetCount ();"),
  vtkTclMethod<W>("SetEnabled", &W::SetEnabled, "virtual void SetEnabled (bool _arg);"),
  vtkTclMethod<W>("GetEnabled", &W::GetEnabled, "virtual bool GetEnabled ();"),
  vtkTclMethod<W>("SetScale", &W::SetScale, "virtual void SetScale (double _arg);"),
  vtkTclMethod<W>("GetScale", &W::GetScale, "virtual double GetScale ();"),
  vtkTclMethod<W>("SetLabel", &W::SetLabel, "virtual void SetLabel (const char *_arg);"),
  vtkTclMethod<W>("GetLabel", &W::GetLabel, "virtual char *GetLabel ();"),
  vtkTclMethod<W>("SetPoint",
    [](W* self, double x, double y, double z) { self->SetPoint(x, y, z); },
    "virtual void SetPoint (double , double , double );", vtkTclTestWidgetSetPointDoc),
  vtkTclMethod<W>("SetPoint",
    [](W* self, const std::array<double, 3>& a) { self->SetPoint(a[0], a[1], a[2]); },
    "virtual void SetPoint (double  a\\[3\\]);"),
  vtkTclMethod<W>("GetPoint", [](W* self) { return vtkTclDoubleVector<3>{ self->GetPoint() }; },
    "virtual double *GetPoint ();"),
  vtkTclMethod<W>("SetPartner", &W::SetPartner, "void SetPartner (vtkTclTestWidget *partner);"),
  vtkTclMethod<W>("GetPartner", &W::GetPartner, "vtkTclTestWidget *GetPartner ();"),
  vtkTclMethod<W>("CreatePartner",
    [](W* self) { return vtkSmartPointer<W>::Take(self->CreatePartner()); },
    "vtkTclTestWidget *CreatePartner ();"),
  vtkTclMethod<W>("Configure", [](W* self, int count) { self->Configure(count); },
    "void Configure (int count);"),
  vtkTclMethod<W>("Configure", [](W* self, const char* label) { self->Configure(label); },
    "void Configure (const char *label);"),
  vtkTclMethod<W>("Reverse", [](W*, char* text) { return W::Reverse(text); },
    "static char *Reverse (char *text);"),
  vtkTclMethod<W>("Fail", &W::Fail, "void Fail ();"),
};
}

vtkTclClassBindingMacro(vtkTclTestWidget, vtkObject, vtkTclTestWidgetMethods);
