/*
 * Makes the insertion step's operations callable from Tcl through a table of names, method
 * pointers and signature texts, which the closing macro ties to the class and to its superclass
 * vtkAcuvaneStep.
 */
#include "vtkAcuvaneInsertStepTclBinding.h"

#include "vtkAcuvaneInsertStep.h"

#include "vtkTclClassBinding.h"

namespace
{
using Step = vtkAcuvaneInsertStep;

// Renaming "TrackerTimerEvent" here means changing the text the step's constructor passes to
// SetTimerTarget as well, or the tracking timer calls a command that does not exist.
const std::vector<vtkTclMethodEntry> vtkAcuvaneInsertStepMethods = {
  vtkTclMethod<Step>("ShowUserInterface", &Step::ShowUserInterface,
    "virtual void ShowUserInterface ();", vtkAcuvaneStepReimplementedDoc),
  vtkTclMethod<Step>("Reset", &Step::Reset, "void Reset ();", " Callbacks.\n TO DO:\n"),
  vtkTclMethod<Step>("TrackerTimerEvent", &Step::TrackerTimerEvent, "void TrackerTimerEvent ();",
    " Tracker timer event callback to receive data from tracker and update on the GUI\n"),
  vtkTclMethod<Step>("LoadConfigButtonCallback", &Step::LoadConfigButtonCallback,
    "void LoadConfigButtonCallback ();"),
  vtkTclMethod<Step>("LogFileSaveButtonCallback", &Step::LogFileSaveButtonCallback,
    "void LogFileSaveButtonCallback ();"),
  vtkTclMethod<Step>("LogFileCheckButtonCallback", &Step::LogFileCheckButtonCallback,
    "void LogFileCheckButtonCallback (bool state);"),
};
}

vtkTclClassBindingMacro(vtkAcuvaneInsertStep, vtkAcuvaneStep, vtkAcuvaneInsertStepMethods);
