// Every class of the LumoraProgram library with a PrintSelf, printed once (AcuvanePrintSelf.h).
#include "AcuvanePrintSelf.h"

#include "vtkLumoraHost.h"
#include "vtkLumoraHostCommand.h"
#include "vtkLumoraMainMenu.h"
#include "vtkLumoraWidgetDriver.h"

namespace
{
const AcuvanePrintable Classes[] = {
  ACUVANE_PRINTABLE(vtkLumoraHost),
  ACUVANE_PRINTABLE(vtkLumoraHostCommand),
  ACUVANE_PRINTABLE(vtkLumoraMainMenu),
  ACUVANE_PRINTABLE(vtkLumoraWidgetDriver),
};
}

INSTANTIATE_TEST_SUITE_P(
  LumoraProgram, AcuvanePrintSelf, ::testing::ValuesIn(Classes), AcuvanePrintableName);
