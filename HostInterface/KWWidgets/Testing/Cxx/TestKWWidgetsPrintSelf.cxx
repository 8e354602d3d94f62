// Every class of the KWWidgets library with a PrintSelf, printed once (AcuvanePrintSelf.h).
// Abstract classes print through a subclass: vtkKWWidgetSet through vtkKWEntrySet;
// vtkKWWidgetWithLabel through vtkKWEntryWithLabel.
#include "AcuvanePrintSelf.h"

#include "vtkKWApplication.h"
#include "vtkKWCanvas.h"
#include "vtkKWCheckButton.h"
#include "vtkKWCheckButtonWithLabel.h"
#include "vtkKWEntry.h"
#include "vtkKWEntrySet.h"
#include "vtkKWEntryWithLabel.h"
#include "vtkKWFrame.h"
#include "vtkKWFrameWithLabel.h"
#include "vtkKWLabel.h"
#include "vtkKWListDialog.h"
#include "vtkKWLoadSaveButton.h"
#include "vtkKWLoadSaveDialog.h"
#include "vtkKWMenu.h"
#include "vtkKWMenuButton.h"
#include "vtkKWMenuButtonWithLabel.h"
#include "vtkKWObject.h"
#include "vtkKWPushButton.h"
#include "vtkKWPushButtonSet.h"
#include "vtkKWRegistry.h"
#include "vtkKWScaleWithEntry.h"
#include "vtkKWScrolledFrame.h"
#include "vtkKWStateMachine.h"
#include "vtkKWStateMachineInput.h"
#include "vtkKWStateMachineState.h"
#include "vtkKWStateMachineTransition.h"
#include "vtkKWText.h"
#include "vtkKWTextWindow.h"
#include "vtkKWTextWithScrollbars.h"
#include "vtkKWTkUtilities.h"
#include "vtkKWWidget.h"
#include "vtkKWWizardStep.h"
#include "vtkKWWizardWidget.h"
#include "vtkKWWizardWorkflow.h"

namespace
{
// A class gets its test by having a row here, and ValuesIn takes the array's length by itself, so
// no count has to be kept in step. A new class with a PrintSelf needs two edits: its header among
// the includes above and its row in this table, both kept in alphabetical order so that a gap is
// easy to spot. An abstract class gets no row of its own, since a row stands for a class that can
// be instantiated.
const AcuvanePrintable Classes[] = {
  ACUVANE_PRINTABLE(vtkKWApplication),
  ACUVANE_PRINTABLE(vtkKWCanvas),
  ACUVANE_PRINTABLE(vtkKWCheckButton),
  ACUVANE_PRINTABLE(vtkKWCheckButtonWithLabel),
  ACUVANE_PRINTABLE(vtkKWEntry),
  ACUVANE_PRINTABLE(vtkKWEntrySet),
  ACUVANE_PRINTABLE(vtkKWEntryWithLabel),
  ACUVANE_PRINTABLE(vtkKWFrame),
  ACUVANE_PRINTABLE(vtkKWFrameWithLabel),
  ACUVANE_PRINTABLE(vtkKWLabel),
  ACUVANE_PRINTABLE(vtkKWListDialog),
  ACUVANE_PRINTABLE(vtkKWLoadSaveButton),
  ACUVANE_PRINTABLE(vtkKWLoadSaveDialog),
  ACUVANE_PRINTABLE(vtkKWMenu),
  ACUVANE_PRINTABLE(vtkKWMenuButton),
  ACUVANE_PRINTABLE(vtkKWMenuButtonWithLabel),
  ACUVANE_PRINTABLE(vtkKWObject),
  ACUVANE_PRINTABLE(vtkKWPushButton),
  ACUVANE_PRINTABLE(vtkKWPushButtonSet),
  ACUVANE_PRINTABLE(vtkKWRegistry),
  ACUVANE_PRINTABLE(vtkKWScaleWithEntry),
  ACUVANE_PRINTABLE(vtkKWScrolledFrame),
  ACUVANE_PRINTABLE(vtkKWStateMachine),
  ACUVANE_PRINTABLE(vtkKWStateMachineInput),
  ACUVANE_PRINTABLE(vtkKWStateMachineState),
  ACUVANE_PRINTABLE(vtkKWStateMachineTransition),
  ACUVANE_PRINTABLE(vtkKWText),
  ACUVANE_PRINTABLE(vtkKWTextWindow),
  ACUVANE_PRINTABLE(vtkKWTextWithScrollbars),
  ACUVANE_PRINTABLE(vtkKWTkUtilities),
  ACUVANE_PRINTABLE(vtkKWWidget),
  ACUVANE_PRINTABLE(vtkKWWizardStep),
  ACUVANE_PRINTABLE(vtkKWWizardWidget),
  ACUVANE_PRINTABLE(vtkKWWizardWorkflow),
};
}

// googletest runs the suite's tests once per row and builds the full test name from the prefix
// KWWidgets, the suite name and the text AcuvanePrintableName returns for the row. Those texts
// must be non-empty, unique and limited to letters, digits and underscores, or googletest stops at
// registration. Keep rows distinct for that reason too.
INSTANTIATE_TEST_SUITE_P(
  KWWidgets, AcuvanePrintSelf, ::testing::ValuesIn(Classes), AcuvanePrintableName);
