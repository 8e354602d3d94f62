# A whole procedure on the phantom with the real module, as an operator does it: choose the
# volumes, calibrate with keys, plan by two clicks, load the tracker set-up, insert, validate by
# two clicks; the overlay is kept as a picture during insertion.
# argv: the phantom folder, the folder the pictures go into.
lassign $argv data out
file mkdir $out

proc check {condition message} {
    if {![uplevel 1 [list expr $condition]]} { error "not so: $message" }
}
# The one widget with this caption.
proc widget {caption} {
    set found [lumora find $caption]
    check {[llength $found] == 1} "one widget \"$caption\" (found: $found)"
    return [lindex $found 0]
}
proc press {caption} { lumora widget [widget $caption] press; lumora update }
proc near {a b} { expr {abs($a - $b) < 1e-6} }

lassign [lumora module AcuvaneModule] gui logic
check {$gui ne ""} "the module's panel is there"
# The DICOM series carries the patient position (HFS), which orients the Red view.
set planning [lumora load [file join $data planning dicom]]
set validation [lumora load [file join $data validation.nrrd]]
lumora select "Planning Volume" $planning
lumora update
check {[lumora slice Red offset] == 0} "the Red view goes to the landmark plane"
# The Red slice matrix the module prints is for the log: a detail, listed with the rest.
check {[lsearch -index 0 [lumora messages] detail] >= 0} "the slice matrix is logged"
set node [$gui GetSCNXNode]
check {[$node GetPlanningVolumeNode] ne ""} "the planning volume is the node's"

# Calibrate: ten "w" presses move the overlay by 8 mm.
set before [lindex [$node GetSecondMonitorTranslation] 0]
for {set i 0} {$i < 10} {incr i} { lumora interact Red key w }
lumora update
set after [lindex [$node GetSecondMonitorTranslation] 0]
check {abs(abs($after - $before) - 8.0) < 1e-6} "ten w presses move 8 mm ($before -> $after)"
lumora snapshot overlay [file join $out overlay-calibrate.png]

# Plan: target, then entry, in the Red view.
press "Next >"
lumora interact Red click 380 300
lumora interact Red click 470 190
lumora update
set target [$node GetPlanTargetPoint]
set entry [$node GetPlanEntryPoint]
check {$target ne $entry} "two different plan points ($target, $entry)"
set depth [$node GetActualPlanInsertionDepth]
check {$depth > 0} "a plan depth ($depth)"

# Insert: the tracker set-up, and the overlay as the operator sees it during insertion.
press "Next >"
lumora widget [widget "Load registration"] file [file join $data tracker.cfg]
lumora update
# The sample set-up swaps the default tool ports.
check {[$node GetNeedleToolPort] == 0 && [$node GetReferenceBodyToolPort] == 1} \
    "the tracker set-up is the node's"
lumora snapshot overlay [file join $out overlay-insert.png]
lumora snapshot main [file join $out main-insert.png]

# Validate on the validation volume, chosen once the needle is in: its entry, then its tip.
lumora select "Validation volume" $validation
press "Next >"
check {[$node GetVolumeInUse] eq "Validation"} "the validation volume is shown"
lumora interact Red click 470 190
lumora interact Red click 380 300
lumora update
set entryError [$node GetEntryPointError]
set targetError [$node GetTargetPointError]
check {[string is double -strict $entryError] && [string is double -strict $targetError]} \
    "both errors against the plan ($entryError, $targetError)"
check {[$node GetValidationDepth] > 0} "a validated depth"
lumora snapshot main [file join $out main-validate.png]
puts "procedure done: depth $depth mm, errors $entryError / $targetError mm"
