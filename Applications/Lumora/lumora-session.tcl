# The operator's session that `./acuvane run` opens: the phantom as the planning volume, the
# validation phantom loaded for the last step, the Red view on the slice of target 1 (where the
# demo's needle goes), the module's first step shown with a line in the status bar saying what
# to do first and where the targets are; then the host runs until its main window is closed.
# argv: the phantom's folder (as the generator writes it).
lassign $argv data
lassign [lumora module AcuvaneModule] gui
if {$gui eq ""} {
    error "the AcuvaneModule module did not start (is the module folder right?)"
}
# Each load shows its volume in the views; the planning volume is chosen last, so it is shown.
set planning [lumora load [file join $data planning dicom]]
lumora load [file join $data validation.nrrd]
lumora select "Planning Volume" $planning
lumora update
# The phantom's targets, as its README lists them ("  target 1: 30 40 -90  diameter 10"). The
# demo's tracked needle, its validation scan and its sample experiment go to target 1: the Red
# view opens on its slice.
set targets {}
set readme [open [file join $data README.txt]]
foreach line [split [read $readme] \n] {
    if {[regexp {^\s*target (\d+): (\S+) (\S+) (\S+)} $line -> number r a s]} {
        lappend targets $number [list $r $a $s]
    }
}
close $readme
set others {}
dict for {number ras} $targets {
    if {$number == 1} {
        lumora slice Red offset [lindex $ras 2]
    } else {
        lappend others "$number at S [lindex $ras 2]"
    }
}
lumora update
# One line that fits the status bar of a main window beside a one-monitor overlay window.
lumora tell information "First: choose the Overlay hardware, nudge the overlay onto the phantom\
    with a z q w, then press Next >.  Target 1 is on this slice; [join $others {, }] mm"
tkwait window .
