# The parameter node driven from a script: points, matrices, introspection and deletion.
package require AcuvaneModule 5.6

source [file join [file dirname [info script]] .. .. .. .. Testing Tcl AcuvaneCheck.tcl]

vtkSCNXAcuvaneModuleNode node
node SetPlanEntryPoint 1 2 3
check "entry point" [node GetPlanEntryPoint] " 1.0 2.0 3.0"
node SetPlanTargetPoint 1 -3 3
check "depth" [node GetActualPlanInsertionDepth] 5.0
check "angle" [node GetActualPlanInsertionAngle] 90.0
# The matrices the node hands out are read and set from scripts.
set sliceToRAS [node GetSliceToRAS]
$sliceToRAS SetElement 0 3 -12.5
check "slice to RAS" [[node GetSliceToRAS] GetElement 0 3] -12.5
check "an identity otherwise" [[node GetSliceToRAS] GetElement 2 2] 1.0
check "class" [node GetClassName] vtkSCNXAcuvaneModuleNode
check "superclass" [node GetSuperClassName] vtkSCNXNode
check "IsA" [node IsA vtkSCNXNode] 1
check "step name" [node GetStepName 1] Planning
check "refused step" [node SwitchStep 1] 0

set methods [node ListMethods]
set ownBlock [string range $methods [string first "Methods from vtkSCNXAcuvaneModuleNode:" $methods] end]
if {[string first "Methods from vtkSCNXNode:" $methods] < 0} {
  error "the superclass block is missing from ListMethods"
}
set lines [split [string trimright $ownBlock "\n"] "\n"]
# The heading, the six standard subcommands and the 104 entries of the class's own table.
check "ListMethods lines" [llength $lines] [expr {1 + 6 + 104}]
check "ListMethods entry" [lindex $lines 7] "  CreateNodeInstance"
if {[lsearch -exact $lines "  SetPlanEntryPoint\t with 3 args"] < 0} {
  error "SetPlanEntryPoint is not listed with 3 args"
}

set description [node DescribeMethods SwitchStep]
check "described name" [lindex $description 0] SwitchStep
check "argument types" [lindex $description 1] int
check "declaration" [lindex $description 3] "int SwitchStep (int newStep);"
check "described class" [lindex $description 4] vtkSCNXAcuvaneModuleNode

# The study's record, as a script sets it for a batch of experiments.
node SetCondition {freehand [not run]}
check "condition" [node GetCondition] {freehand [not run]}
node SetPasses 2
check "passes" [node GetPasses] 2
check "outcome refused" [node SetOutcome perhaps] 0
check "outcome" [list [node SetOutcome MISS] [node GetOutcome]] {1 miss}
node SetPlanEntryPoint 0 0 0
node SetPlanTargetPoint 0 0 100
node SetValidateTargetPoint 0 3 104
check "lateral error" [node GetLateralError] 3.0
check "no bend without a shaft" [node GetNeedleBend] NaN

node Delete
if {[llength [info commands node]] != 0} {
  error "node still exists after Delete"
}
puts "parameter node script: ok"
