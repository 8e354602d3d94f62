// Every class of the AcuvaneReport library with a PrintSelf, printed once (AcuvanePrintSelf.h).
#include "AcuvanePrintSelf.h"

#include "vtkAcuvaneAccuracyFigure.h"

namespace
{
const AcuvanePrintable Classes[] = {
  ACUVANE_PRINTABLE(vtkAcuvaneAccuracyFigure),
};
}

INSTANTIATE_TEST_SUITE_P(
  AcuvaneReport, AcuvanePrintSelf, ::testing::ValuesIn(Classes), AcuvanePrintableName);
