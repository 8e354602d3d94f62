// A fresh interpreter per test with the creation commands of the test widget and the text
// actor.
#ifndef TclTestInterp_h
#define TclTestInterp_h

#include "AcuvaneTclInterp.h"
#include "vtkTclTestWidget.h"
#include "vtkTextActorTclBinding.h"

#include <vtkTextActor.h>

class TclTestInterp : public AcuvaneTclTest
{
protected:
  void SetUp() override
  {
    this->Register<vtkTclTestWidget>("vtkTclTestWidget", vtkTclTestWidgetCommand);
    this->Register<vtkTextActor>("vtkTextActor", vtkTextActorCommand);
  }
};

#endif
