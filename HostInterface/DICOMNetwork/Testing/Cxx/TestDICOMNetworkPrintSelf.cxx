// Every class of the DICOMNetwork library with a PrintSelf, printed once (AcuvanePrintSelf.h).
// The store and the secondary-capture writer are plain C++ classes; the receiver prints its
// folder, the sender its destination.
#include "AcuvanePrintSelf.h"

#include "vtkDICOMReceiver.h"
#include "vtkDICOMSender.h"

namespace
{
const AcuvanePrintable Classes[] = {
  ACUVANE_PRINTABLE(vtkDICOMReceiver),
  ACUVANE_PRINTABLE(vtkDICOMSender),
};
}

INSTANTIATE_TEST_SUITE_P(
  DICOMNetwork, AcuvanePrintSelf, ::testing::ValuesIn(Classes), AcuvanePrintableName);
