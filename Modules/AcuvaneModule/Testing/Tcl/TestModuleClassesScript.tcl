# Every class of the module from a script: its listing after its ancestors', its descriptions,
# type questions, deletion, the superclass chain's error, and a point and a matrix of the node.
package require AcuvaneModule 5.6

source [file join [file dirname [info script]] .. .. .. .. Testing Tcl AcuvaneCheck.tcl]

proc expectError {what script pattern} {
  if {![catch {uplevel 1 $script} message]} {
    error "$what: no error"
  }
  if {![string match $pattern $message]} {
    error "$what: error \"$message\" does not match \"$pattern\""
  }
}

# The blocks of a listing: their class names in order, and the lines under each.
proc listingBlocks {listing} {
  set blocks {}
  foreach line [split [string trimright $listing "\n"] "\n"] {
    if {[regexp {^Methods from (.*):$} $line -> class]} {
      lappend blocks $class {}
    } else {
      dict lappend blocks $class $line
    }
  }
  return $blocks
}

set standard [list "  GetSuperClassName" "  New" "  GetClassName" "  IsA\t with 1 arg" \
  "  NewInstance" "  SafeDownCast\t with 1 arg"]
set logicBases {vtkObjectBase vtkObject vtkLumoraLogic vtkLumoraModuleLogic}
set stepBases {vtkObjectBase vtkObject vtkKWObject vtkKWWizardStep vtkAcuvaneStep}

# Class, its ancestors from the most basic, its superclass, the size of its own table, and its
# table's first and last entries as listed.
set classes [list \
  vtkAcuvaneModuleLogic $logicBases vtkLumoraModuleLogic 5 \
    [list "  GetAcuvaneModuleNode" "  AdjustSliceView"] \
  vtkAcuvaneModuleGUI {vtkObjectBase vtkObject vtkKWObject vtkLumoraModuleGUI} \
    vtkLumoraModuleGUI 20 [list "  GetLogic" "  TimerHandler"] \
  vtkSCNXAcuvaneModuleNode {vtkObjectBase vtkObject vtkSCNXNode} vtkSCNXNode 104 \
    [list "  CreateNodeInstance" "  SetOutcome\t with 1 arg"] \
  vtkAcuvaneSecondaryMonitor {vtkObjectBase vtkObject} vtkObject 22 \
    [list "  GetGUI" "  ShowDepthPerceptionLines\t with 1 arg"] \
  vtkTextActorFlippable {vtkObjectBase vtkObject vtkProp vtkActor2D vtkTexturedActor2D \
    vtkTextActor} vtkTextActor 3 \
    [list "  FlipAroundX\t with 1 arg" "  ComputeRectangle\t with 1 arg"] \
  vtkAcuvaneStep [lrange $stepBases 0 end-1] vtkKWWizardStep 8 \
    [list "  GetGUI" "  ReleaseReferencesForKWEntrySet\t with 1 arg"] \
  vtkAcuvaneCalibrateStep $stepBases vtkAcuvaneStep 11 [list "  ShowUserInterface" "  UpdateGUI"] \
  vtkAcuvanePlanStep $stepBases vtkAcuvaneStep 5 \
    [list "  ShowUserInterface" "  PopulateControlsOnLoadPlanning"] \
  vtkAcuvaneInsertStep $stepBases vtkAcuvaneStep 10 \
    [list "  ShowUserInterface" "  GetTrackingQAResult"] \
  vtkAcuvaneValidateStep $stepBases vtkAcuvaneStep 4 \
    [list "  ShowUserInterface" "  SendToPACS"] \
]

foreach {class bases super count ends} $classes {
  $class obj
  set blocks [listingBlocks [obj ListMethods]]
  check "$class: blocks" [dict keys $blocks] [list {*}$bases $class]
  set own [dict get $blocks $class]
  check "$class: own lines" [llength $own] [expr {6 + $count}]
  if {$class eq "vtkTextActorFlippable"} {
    # Its header declares the flips between New and the other type operations.
    check "$class: listing" $own [list "  GetSuperClassName" "  New" \
      "  FlipAroundX\t with 1 arg" "  FlipAroundY\t with 1 arg" "  GetClassName" \
      "  IsA\t with 1 arg" "  NewInstance" "  SafeDownCast\t with 1 arg" \
      "  ComputeRectangle\t with 1 arg"]
    check "$class: described names" [lrange [obj DescribeMethods] end-7 end] \
      {New FlipAroundX FlipAroundY GetClassName IsA NewInstance SafeDownCast ComputeRectangle}
  } else {
    check "$class: standard lines" [lrange $own 0 5] $standard
    check "$class: first and last" [list [lindex $own 6] [lindex $own end]] $ends
  }
  check "$class: GetSuperClassName" [obj GetSuperClassName] $super
  check "$class: GetClassName" [obj GetClassName] $class
  check "$class: IsA its superclass" [obj IsA $super] 1
  check "$class: IsA another" [obj IsA vtkKWWidget] 0
  obj Delete
  check "$class: deleted" [info commands obj] ""
}

# Methods only the class itself knows: name, argument types, documentation, declaration, class.
set descriptions {
  vtkAcuvaneModuleLogic SetAndObserveAcuvaneModuleNode {SetAndObserveAcuvaneModuleNode
    vtkSCNXAcuvaneModuleNode {} {void SetAndObserveAcuvaneModuleNode (vtkSCNXAcuvaneModuleNode *n);}
    vtkAcuvaneModuleLogic}
  vtkAcuvaneModuleLogic DoubleEqual {DoubleEqual {float float} {}
    {static bool DoubleEqual (double val1, double val2);} vtkAcuvaneModuleLogic}
  vtkAcuvaneModuleGUI LoadExperimentButtonCallback {LoadExperimentButtonCallback string {}
    {void LoadExperimentButtonCallback (const char *fileName);} vtkAcuvaneModuleGUI}
  vtkAcuvaneModuleGUI TimerHandler {TimerHandler {} {} {void TimerHandler ();}
    vtkAcuvaneModuleGUI}
  vtkSCNXAcuvaneModuleNode SetPlanEntryPoint {SetPlanEntryPoint {float float float} {}
    {void SetPlanEntryPoint (double , double , double );} vtkSCNXAcuvaneModuleNode}
  vtkSCNXAcuvaneModuleNode GetSliceToRAS {GetSliceToRAS {} {} {vtkMatrix4x4 *GetSliceToRAS ();}
    vtkSCNXAcuvaneModuleNode}
  vtkSCNXAcuvaneModuleNode AddVolumeInformationToList {AddVolumeInformationToList
    {vtkSCNXScalarVolumeNode string string} {} {void AddVolumeInformationToList (vtkSCNXScalarVolumeNode *volNode, const char *diskLocation, char *type);}
    vtkSCNXAcuvaneModuleNode}
  vtkAcuvaneSecondaryMonitor SetVirtualScreenCoord {SetVirtualScreenCoord {int int} {}
    {void SetVirtualScreenCoord (int left, int top);} vtkAcuvaneSecondaryMonitor}
  vtkTextActorFlippable ComputeRectangle {ComputeRectangle vtkViewport {}
    {virtual void ComputeRectangle (vtkViewport *viewport);} vtkTextActorFlippable}
  vtkAcuvaneStep ReleaseReferencesForKWEntrySet {ReleaseReferencesForKWEntrySet vtkKWEntrySet
    {} {void ReleaseReferencesForKWEntrySet (vtkKWEntrySet *entrySet);} vtkAcuvaneStep}
  vtkAcuvaneCalibrateStep HardwareSelected {HardwareSelected int {}
    {void HardwareSelected (int index);} vtkAcuvaneCalibrateStep}
  vtkAcuvanePlanStep OverlayNeedleGuide {OverlayNeedleGuide {} {}
    {virtual void OverlayNeedleGuide ();} vtkAcuvanePlanStep}
  vtkAcuvaneInsertStep LogFileCheckButtonCallback {LogFileCheckButtonCallback bool {}
    {void LogFileCheckButtonCallback (bool state);} vtkAcuvaneInsertStep}
  vtkAcuvaneValidateStep StartOverNewExperiment {StartOverNewExperiment {} {}
    {void StartOverNewExperiment ();} vtkAcuvaneValidateStep}
}
# The documentation texts, which the list above leaves empty where the class has one.
set documented {
  vtkAcuvaneModuleLogic SetAndObserveAcuvaneModuleNode 3
  vtkAcuvaneSecondaryMonitor IsSecondaryMonitorActive 1
  vtkAcuvaneStep GetGUI 1
  vtkAcuvaneStep ReleaseReferencesForKWEntrySet 4
  vtkAcuvaneInsertStep Reset 2
  vtkAcuvaneInsertStep TrackerTimerEvent 1
}
set documentedMethods {}
foreach {class method lines} $documented {
  lappend documentedMethods "$class $method"
}
foreach {class method expected} $descriptions {
  $class obj
  set described [obj DescribeMethods $method]
  if {"$class $method" ni $documentedMethods} {
    check "$class $method" $described [list {*}$expected]
  } else {
    check "$class $method" [lreplace $described 2 2] [lreplace $expected 2 2]
  }
  obj Delete
}
foreach {class method lines} $documented {
  $class obj
  set text [lindex [obj DescribeMethods $method] 2]
  check "$class $method: documentation lines" [regexp -all {(?n)^ .*\n} $text] $lines
  check "$class $method: whole lines" [string index $text end] "\n"
  obj Delete
}
vtkAcuvaneStep step
check "step GetGUI documentation" [lindex [step DescribeMethods GetGUI] 2] " Get/Set GUI\n"
expectError "an unknown description" {step DescribeMethods NoSuchMethod} "Could not find method"
expectError "too many words" {step DescribeMethods GetGUI more} \
  "Wrong number of arguments: object DescribeMethods <MethodName>"
step Delete

# Every step is a vtkAcuvaneStep; a call that no class in the chain takes ends in its error.
foreach class {vtkAcuvaneCalibrateStep vtkAcuvanePlanStep vtkAcuvaneInsertStep
    vtkAcuvaneValidateStep} {
  $class s
  check "$class IsA vtkAcuvaneStep" [s IsA vtkAcuvaneStep] 1
  s Delete
}
# The flippable actor's table marks where its standard subcommands go: no method is named so.
vtkTextActorFlippable flip
expectError "an empty description" {flip DescribeMethods ""} "Could not find method"
expectError "an empty method" {flip ""} "Object named: flip, could not find requested method: *"
flip Delete

vtkAcuvanePlanStep plan
expectError "Reset with an extra word" {plan Reset 1} \
  "Object named: plan, could not find requested method: Reset\n*"
plan Delete

vtkSCNXAcuvaneModuleNode node
node SetPlanEntryPoint 1 2 3
check "entry point" [node GetPlanEntryPoint] " 1.0 2.0 3.0"
check "a matrix element" [[node GetSliceToRAS] GetElement 0 0] 1.0
node Delete
puts "module classes script: ok"
