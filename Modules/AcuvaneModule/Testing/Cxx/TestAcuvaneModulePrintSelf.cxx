// Every class of the AcuvaneModule library with a PrintSelf, printed once (AcuvanePrintSelf.h).
#include "AcuvanePrintSelf.h"

#include "vtkAcuvaneCalibrateStep.h"
#include "vtkAcuvaneInsertStep.h"
#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneModuleLogic.h"
#include "vtkAcuvaneOverlayAnnotations.h"
#include "vtkAcuvaneOverlayGuidance.h"
#include "vtkAcuvaneOverlayReslice.h"
#include "vtkAcuvanePlanStep.h"
#include "vtkAcuvaneProcedureRecord.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkAcuvaneSliceViewNeedle.h"
#include "vtkAcuvaneStep.h"
#include "vtkAcuvaneStudyFieldsPanel.h"
#include "vtkAcuvaneTrackingLogPanel.h"
#include "vtkAcuvaneTrackingPanel.h"
#include "vtkAcuvaneTrackingQAPanel.h"
#include "vtkAcuvaneValidateStep.h"
#include "vtkTextActorFlippable.h"

namespace
{
// Supplies the rows for the shared AcuvanePrintSelf suite, and the instantiation below turns each
// row into a test of its own. The suite here covers just what is listed, so a new class needs both
// its header above and a row in this table, or it goes unprinted without a failure to show it.
const AcuvanePrintable Classes[] = {
  ACUVANE_PRINTABLE(vtkAcuvaneModuleGUI),
  ACUVANE_PRINTABLE(vtkAcuvaneModuleLogic),
  ACUVANE_PRINTABLE(vtkAcuvaneOverlayAnnotations),
  ACUVANE_PRINTABLE(vtkAcuvaneOverlayGuidance),
  ACUVANE_PRINTABLE(vtkAcuvaneOverlayReslice),
  ACUVANE_PRINTABLE(vtkAcuvaneSecondaryMonitor),
  ACUVANE_PRINTABLE(vtkAcuvaneSliceViewNeedle),
  ACUVANE_PRINTABLE(vtkAcuvaneStudyFieldsPanel),
  ACUVANE_PRINTABLE(vtkTextActorFlippable),
  ACUVANE_PRINTABLE(vtkAcuvaneCalibrateStep),
  ACUVANE_PRINTABLE(vtkAcuvaneInsertStep),
  ACUVANE_PRINTABLE(vtkAcuvanePlanStep),
  ACUVANE_PRINTABLE(vtkAcuvaneStep),
  ACUVANE_PRINTABLE(vtkAcuvaneTrackingLogPanel),
  ACUVANE_PRINTABLE(vtkAcuvaneTrackingPanel),
  ACUVANE_PRINTABLE(vtkAcuvaneProcedureRecord),
  ACUVANE_PRINTABLE(vtkAcuvaneTrackingQAPanel),
  ACUVANE_PRINTABLE(vtkAcuvaneValidateStep),
};
}

// ValuesIn takes the length from the array's type, so adding a row needs no count changed.
// AcuvanePrintableName supplies the test names, which gtest requires to be distinct within the
// suite.
INSTANTIATE_TEST_SUITE_P(
  AcuvaneModule, AcuvanePrintSelf, ::testing::ValuesIn(Classes), AcuvanePrintableName);
