# A whole procedure on the phantom with the real module, as an operator does it: choose the
# volumes, calibrate with keys, plan by two clicks, load the tracker set-up, insert following a
# needle streamed by acuvane-tracker-sim, validate by two clicks; the overlay is kept as a
# picture during insertion.
# argv: the phantom folder, the folder the pictures go into; env ACUVANE_TRACKER_SIM: the
# simulator.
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

# The needle comes in along a path 4 mm to the right of the plan, with a little noise; the
# simulator goes whatever happens, or the host would wait for it on exit.
set simEntry [list [expr {[lindex $entry 0] + 4}] {*}[lrange $entry 1 2]]
set simTarget [list [expr {[lindex $target 0] + 4}] {*}[lrange $target 1 2]]
set sim [open |[list $env(ACUVANE_TRACKER_SIM) --port 0 --config [file join $data tracker.cfg] \
    --entry {*}$simEntry --target {*}$simTarget --rate 30 --noise 0.3 --hold 0.7] r]
# The tracker status: the label beside "Connect to tracker:" that tells the connection.
proc trackerStatus {} {
    foreach w [winfo children [winfo parent [widget "Connect to tracker:"]]] {
        if {[winfo class $w] eq "Label" && [regexp {onnect|not seen} [$w cget -text]]} {
            return [$w cget -text]
        }
    }
    return ""
}
try {
    gets $sim listening
    check {[string match "listening on 127.0.0.1:*" $listening]} "the simulator listens ($listening)"
    set address [lindex [split $listening " "] end]
    check {[trackerStatus] eq "Not connected"} "not connected yet ([trackerStatus])"
    lumora widget [widget "Tracker address:"] type $address
    lumora widget [widget "Connect to tracker:"] check 1
    for {set i 0} {$i < 250 && [trackerStatus] ne "Connected to $address"} {incr i} {
        after 20
        lumora update
    }
    check {[trackerStatus] eq "Connected to $address"} "tracking ([trackerStatus])"
    after 300
    lumora update
    lumora snapshot overlay [file join $out overlay-tracked.png]
    lumora snapshot main [file join $out main-insert.png]
    lumora widget [widget "Connect to tracker:"] check 0
    check {[trackerStatus] eq "Not connected"} "disconnected ([trackerStatus])"
} finally {
    exec kill [pid $sim]
    catch {close $sim}
}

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
