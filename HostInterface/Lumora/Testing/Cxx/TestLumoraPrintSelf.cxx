// Every class of the Lumora library with a PrintSelf, printed once (AcuvanePrintSelf.h).
// The abstract vtkLumoraLogic prints through vtkLumoraSliceLogic.
#include "AcuvanePrintSelf.h"

#include "vtkLumoraApplication.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraColorLogic.h"
#include "vtkLumoraDICOMReceiverDialog.h"
#include "vtkLumoraDICOMReceiverGUI.h"
#include "vtkLumoraDICOMSenderGUI.h"
#include "vtkLumoraHost.h"
#include "vtkLumoraHostCommand.h"
#include "vtkLumoraInteractorStyle.h"
#include "vtkLumoraMainMenu.h"
#include "vtkLumoraMessageLogWindow.h"
#include "vtkLumoraModuleCollapsibleFrame.h"
#include "vtkLumoraModuleGUI.h"
#include "vtkLumoraModuleLoader.h"
#include "vtkLumoraModuleLogic.h"
#include "vtkLumoraModuleUIPanel.h"
#include "vtkLumoraNodeSelectorWidget.h"
#include "vtkLumoraOutputWindow.h"
#include "vtkLumoraPropLayer.h"
#include "vtkLumoraRenderWidget.h"
#include "vtkLumoraScreenshot.h"
#include "vtkLumoraSliceAnnotation.h"
#include "vtkLumoraSliceFiducialDisplay.h"
#include "vtkLumoraSliceGUI.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkLumoraSliceViewFrame.h"
#include "vtkLumoraSliceViewer.h"
#include "vtkLumoraVolumeLoader.h"
#include "vtkLumoraWidgetDriver.h"
#include "vtkLumoraWindowLevelPresets.h"

// Returned from smart pointers by vtkLumoraModuleCollapsibleFrame.h and vtkLumoraSliceLogic.h.
#include "vtkKWFrame.h"
#include "vtkKWPushButton.h"
#include <vtkMatrix4x4.h>

namespace
{
// Each row pairs a class name with a way to get an object of that class. The application has its
// own row because its object comes from GetInstance rather than from a new object; the smart
// pointer adds a reference of its own and gives back just that one, so the shared instance
// outlives the test. Nothing here discovers classes: a new class with a PrintSelf needs both its
// header above and a row in this table, or it goes unprinted without any failure.
const AcuvanePrintable Classes[] = {
  // The one instance, as the host and every module see it.
  { "vtkLumoraApplication",
    [] { return vtkSmartPointer<vtkObjectBase>(vtkLumoraApplication::GetInstance()); } },
  ACUVANE_PRINTABLE(vtkLumoraApplicationGUI),
  ACUVANE_PRINTABLE(vtkLumoraApplicationLogic),
  ACUVANE_PRINTABLE(vtkLumoraColorLogic),
  ACUVANE_PRINTABLE(vtkLumoraDICOMReceiverDialog),
  ACUVANE_PRINTABLE(vtkLumoraDICOMReceiverGUI),
  ACUVANE_PRINTABLE(vtkLumoraDICOMSenderGUI),
  ACUVANE_PRINTABLE(vtkLumoraHost),
  ACUVANE_PRINTABLE(vtkLumoraHostCommand),
  ACUVANE_PRINTABLE(vtkLumoraInteractorStyle),
  ACUVANE_PRINTABLE(vtkLumoraMainMenu),
  ACUVANE_PRINTABLE(vtkLumoraMessageLogWindow),
  ACUVANE_PRINTABLE(vtkLumoraModuleCollapsibleFrame),
  ACUVANE_PRINTABLE(vtkLumoraModuleGUI),
  ACUVANE_PRINTABLE(vtkLumoraModuleLoader),
  ACUVANE_PRINTABLE(vtkLumoraModuleLogic),
  ACUVANE_PRINTABLE(vtkLumoraModuleUIPanel),
  ACUVANE_PRINTABLE(vtkLumoraNodeSelectorWidget),
  ACUVANE_PRINTABLE(vtkLumoraOutputWindow),
  ACUVANE_PRINTABLE(vtkLumoraPropLayer),
  ACUVANE_PRINTABLE(vtkLumoraRenderWidget),
  ACUVANE_PRINTABLE(vtkLumoraScreenshot),
  ACUVANE_PRINTABLE(vtkLumoraSliceAnnotation),
  ACUVANE_PRINTABLE(vtkLumoraSliceFiducialDisplay),
  ACUVANE_PRINTABLE(vtkLumoraSliceGUI),
  ACUVANE_PRINTABLE(vtkLumoraSliceLogic),
  ACUVANE_PRINTABLE(vtkLumoraSliceViewFrame),
  ACUVANE_PRINTABLE(vtkLumoraSliceViewer),
  ACUVANE_PRINTABLE(vtkLumoraVolumeLoader),
  ACUVANE_PRINTABLE(vtkLumoraWidgetDriver),
  ACUVANE_PRINTABLE(vtkLumoraWindowLevelPresets),
};
}

// Runs the parameterised AcuvanePrintSelf tests once per row. ValuesIn takes the size from the
// array itself, so an added row needs no count changed. AcuvanePrintableName turns a row into the
// last part of the test name, and googletest requires those parts to be unique within the suite,
// so a class must not be listed twice.
INSTANTIATE_TEST_SUITE_P(
  Lumora, AcuvanePrintSelf, ::testing::ValuesIn(Classes), AcuvanePrintableName);
