// Every class of the Display library with a PrintSelf, printed once (AcuvanePrintSelf.h).
// The interface vtkDisplayServices, whose New makes the system's implementation, prints through
// both of them.
#include "AcuvanePrintSelf.h"

#include "vtkScriptedDisplayServices.h"
#include "vtkXRandRDisplayServices.h"

namespace
{
const AcuvanePrintable Classes[] = {
  ACUVANE_PRINTABLE(vtkScriptedDisplayServices),
  ACUVANE_PRINTABLE(vtkXRandRDisplayServices),
};
}

INSTANTIATE_TEST_SUITE_P(
  Display, AcuvanePrintSelf, ::testing::ValuesIn(Classes), AcuvanePrintableName);
