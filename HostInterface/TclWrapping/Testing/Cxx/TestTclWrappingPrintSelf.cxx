// Every class of the TclWrapping library with a PrintSelf, printed once (AcuvanePrintSelf.h).
#include "AcuvanePrintSelf.h"

#include "vtkTclScriptCommand.h"

namespace
{
const AcuvanePrintable Classes[] = {
  ACUVANE_PRINTABLE(vtkTclScriptCommand),
};
}

INSTANTIATE_TEST_SUITE_P(
  TclWrapping, AcuvanePrintSelf, ::testing::ValuesIn(Classes), AcuvanePrintableName);
