// Every class of the AcuvaneCore library with a PrintSelf, printed once (AcuvanePrintSelf.h).
#include "AcuvanePrintSelf.h"

#include "vtkAcuvaneAccuracyReport.h"
#include "vtkAcuvaneStudySummary.h"
#include "vtkSCNXAcuvaneModuleNode.h"

namespace
{
const AcuvanePrintable Classes[] = {
  ACUVANE_PRINTABLE(vtkAcuvaneAccuracyReport),
  ACUVANE_PRINTABLE(vtkAcuvaneStudySummary),
  ACUVANE_PRINTABLE(vtkSCNXAcuvaneModuleNode),
};
}

INSTANTIATE_TEST_SUITE_P(
  AcuvaneCore, AcuvanePrintSelf, ::testing::ValuesIn(Classes), AcuvanePrintableName);
