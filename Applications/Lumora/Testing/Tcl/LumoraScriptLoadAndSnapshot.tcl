# Loads the phantom through a file name that a script must not evaluate, moves the axial view
# and checks the screenshot of the main window.
source [file join [file dirname [info script]] .. .. .. .. Testing Tcl AcuvaneCheck.tcl]
lassign $argv data out
file delete -force $out
file mkdir $out
# Spaces, brackets, braces and $ in the name: it reaches the reader as one word.
set odd [file join $out {a [b] {c} $d; exit 3.nrrd}]
file copy -force [file join $data planning.nrrd] $odd
set id [lumora load $odd]
check {[string match vtkSCNXScalarVolumeNode* $id]} "load returns the node ID, got $id"
check {[string match {information {Loaded a \[b\] {c} $d; exit 3.nrrd}} [lindex [lumora messages] end]]} \
    "message log: [lindex [lumora messages] end]"
check {[catch {lumora load [file join $out missing.nrrd]}]} "a missing file is an error"

set before [lumora slice Red offset]
lumora interact Red key Up
check {abs([lumora slice Red offset] - $before - 1.5) < 1e-6} "Up moves one slice"
# The drawing area of the Red view, where an outside client points to give it the keyboard.
set view [lumora slice Red widget]
check {[winfo exists $view] && [winfo width $view] > 100} "the Red view is drawn in $view"
check {[catch {lumora slice Nowhere widget}]} "no view named Nowhere"

set shot [lumora snapshot main [file join $out {main window.png}]]
check {[file size $shot] > 10000} "the screenshot has content"
image create photo shot -file $shot
check {[image width shot] > 800 && [image height shot] > 500} \
    "screenshot size [image width shot] x [image height shot]"
check {[catch {lumora snapshot main [file join $out no such folder x.png]}]} \
    "a screenshot into a missing folder is an error"
puts "ok $shot"
