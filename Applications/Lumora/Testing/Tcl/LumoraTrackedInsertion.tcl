# An insertion following a needle streamed by acuvane-tracker-sim, as an operator does it: the
# phantom planned by two clicks, the tracker set-up loaded, the tracker connected; the overlay
# and the main window are kept as pictures while the needle comes in beside the plan.
# argv: the phantom folder, the folder the pictures go into; env ACUVANE_TRACKER_SIM: the
# simulator.
lassign $argv data out
file mkdir $out

# check, widget, press: the examples' operator.
source [file join [file dirname [info script]] .. .. Examples operator.tcl]
# The tracker status: the label beside "Connect to tracker:" that tells the connection.
proc trackerStatus {} {
    foreach w [winfo children [winfo parent [widget "Connect to tracker:"]]] {
        if {[winfo class $w] eq "Label" && [regexp {onnect|not seen} [$w cget -text]]} {
            return [$w cget -text]
        }
    }
    return ""
}

lassign [lumora module AcuvaneModule] gui logic
check {$gui ne ""} "the module's panel is there"
lumora select "Planning Volume" [lumora load [file join $data planning dicom]]
lumora update
set node [$gui GetSCNXNode]
press "Next >"
lumora interact Red click 380 300
lumora interact Red click 470 190
lumora update
set target [$node GetPlanTargetPoint]
set entry [$node GetPlanEntryPoint]
press "Next >"
lumora widget [widget "Load registration"] file [file join $data tracker.cfg]
lumora update

# The needle comes in along a path 4 mm to the right of the plan, with a little noise; the
# simulator goes whatever happens, or the host would wait for it on exit.
set simEntry [list [expr {[lindex $entry 0] + 4}] {*}[lrange $entry 1 2]]
set simTarget [list [expr {[lindex $target 0] + 4}] {*}[lrange $target 1 2]]
set sim [open |[list $env(ACUVANE_TRACKER_SIM) --port 0 --config [file join $data tracker.cfg] \
    --entry {*}$simEntry --target {*}$simTarget --rate 30 --noise 0.3 --hold 0.7] r]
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
    lumora snapshot main [file join $out main-tracked.png]
    lumora widget [widget "Connect to tracker:"] check 0
    check {[trackerStatus] eq "Not connected"} "disconnected ([trackerStatus])"
} finally {
    exec kill [pid $sim]
    catch {close $sim}
}
puts "tracked insertion: pictures in $out"
