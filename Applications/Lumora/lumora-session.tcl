# The operator's session that `./acuvane run` opens: the phantom as the planning volume, the
# validation phantom loaded for the last step, the module's first step shown with a line in the
# status bar saying what to do first; then the host runs until its main window is closed.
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
# One line that fits the status bar of a main window beside a one-monitor overlay window.
lumora tell information "First: choose the Overlay hardware, nudge the overlay onto the phantom\
    with a z q w, then press Next >"
tkwait window .
