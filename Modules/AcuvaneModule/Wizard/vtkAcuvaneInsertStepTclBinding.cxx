/*
 * Publishes part of the insert step's public interface to Tcl scripts. A table pairs a script
 * method name with a member function pointer, the C++ signature as text and, for some entries, a
 * doc string; the macro at the end joins that table to the class and its superclass. The tracking
 * timer reaches the step by such a name, so renaming an entry breaks its callers without a compile
 * error.
 */
#include "vtkAcuvaneInsertStepTclBinding.h"

#include "vtkAcuvaneInsertStep.h"

#include "vtkTclClassBinding.h"

namespace
{
using Step = vtkAcuvaneInsertStep;

// The signature strings are plain text that the compiler does not compare with the member
// pointers, so a changed parameter list must be changed here by hand too.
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
  vtkTclMethod<Step>("RunTrackingQA", &Step::RunTrackingQA, "int RunTrackingQA (double seconds);",
    " Starts a tracking quality check of the needle held still; 0 when refused\n"),
  vtkTclMethod<Step>("IsTrackingQARunning", &Step::IsTrackingQARunning,
    "int IsTrackingQARunning ();"),
  vtkTclMethod<Step>("SetBreathHoldGate", &Step::SetBreathHoldGate,
    "int SetBreathHoldGate ();",
    " Takes the reference body's latest pose as the breath-hold gate; 0 without one\n"),
  vtkTclMethod<Step>("GetTrackingQAResult", &Step::GetTrackingQAResult,
    "const char *GetTrackingQAResult ();",
    " The last check's figures as a dictionary: result, rate, missing, sdR, sdA, sdS, rms,\n"
    " drift, delays, delayMedian, delay95, first, last, record\n"),
};
}

vtkTclClassBindingMacro(vtkAcuvaneInsertStep, vtkAcuvaneStep, vtkAcuvaneInsertStepMethods);
