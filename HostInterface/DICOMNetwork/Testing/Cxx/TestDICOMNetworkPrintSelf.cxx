// Every class of the DICOMNetwork library with a PrintSelf, printed once (AcuvanePrintSelf.h).
// The store is a plain C++ class; the receiver prints its folder.
#include "AcuvanePrintSelf.h"

#include "vtkDICOMReceiver.h"

namespace
{
const AcuvanePrintable Classes[] = {
  ACUVANE_PRINTABLE(vtkDICOMReceiver),
};
}

INSTANTIATE_TEST_SUITE_P(
  DICOMNetwork, AcuvanePrintSelf, ::testing::ValuesIn(Classes), AcuvanePrintableName);
