# The session `./acuvane run` opens, up to where the operator takes over: the module shown on
# its first step, the phantom chosen for planning and shown, the validation phantom loaded, the
# help line in the status bar, and the host left waiting for its main window to close.
# argv: the phantom folder.
source [file join [file dirname [info script]] .. .. .. .. Testing Tcl AcuvaneCheck.tcl]
rename tkwait {}
proc tkwait {args} { set ::waitedFor $args }
source [file join [file dirname [info nameofexecutable]] lumora-session.tcl]

check {[info exists ::waitedFor] && $::waitedFor eq "window ."} "the session waits for the window"
lassign [lumora module AcuvaneModule] gui
set node [$gui GetSCNXNode]
set planning [$node GetPlanningVolumeNode]
check {$planning ne "" && [$planning GetName] eq "dicom"} \
    "the phantom's series is the planning volume"
check {[lsearch -exact [lumora messages] {information {Loaded validation.nrrd}}] >= 0} \
    "the validation phantom is loaded"
# Target 1 (S -90), where the simulator's needle and the validation phantom's needle go.
check {[dict get [lumora texts Red] position] eq "S -90.0 mm  slice 67/133"} \
    "the Red view shows the planning volume at target 1 ([dict get [lumora texts Red] position])"
check {[string match "First: choose the Overlay hardware*Next >.  Target 1 is on this slice;\
    2 at S -60, 3 at S -120, 4 at S 0 mm" [lumora status]]} \
    "the status bar says what to do first and where the targets are ([lumora status])"
# The line is read whole on a main window narrowed beside a one-monitor overlay window.
set queue {.}
set fits 0
while {[llength $queue]} {
    set queue [lassign $queue w]
    if {[winfo class $w] eq "Label" && [$w cget -text] eq [lumora status]} {
        set fits [expr {[font measure [$w cget -font] [lumora status]] <= [winfo width $w]}]
    }
    lappend queue {*}[winfo children $w]
}
check {$fits} "the help line fits the status bar of a [winfo width .] pixel wide window"
