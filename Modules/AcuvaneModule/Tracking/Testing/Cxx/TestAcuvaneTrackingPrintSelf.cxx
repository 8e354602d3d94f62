// Every class of the AcuvaneTracking library with a PrintSelf, printed once (AcuvanePrintSelf.h).
#include "AcuvanePrintSelf.h"

#include "vtkAcuvaneTrackerClient.h"

namespace
{
const AcuvanePrintable Classes[] = {
  ACUVANE_PRINTABLE(vtkAcuvaneTrackerClient),
};
}

INSTANTIATE_TEST_SUITE_P(
  AcuvaneTracking, AcuvanePrintSelf, ::testing::ValuesIn(Classes), AcuvanePrintableName);
