// Every class of the AcuvanePhantom library with a PrintSelf, printed once (AcuvanePrintSelf.h).
#include "AcuvanePrintSelf.h"

#include "vtkAcuvanePhantomGenerator.h"
#include "vtkAcuvanePhantomImageWriter.h"

namespace
{
const AcuvanePrintable Classes[] = {
  ACUVANE_PRINTABLE(vtkAcuvanePhantomGenerator),
  ACUVANE_PRINTABLE(vtkAcuvanePhantomImageWriter),
};
}

INSTANTIATE_TEST_SUITE_P(
  AcuvanePhantom, AcuvanePrintSelf, ::testing::ValuesIn(Classes), AcuvanePrintableName);
