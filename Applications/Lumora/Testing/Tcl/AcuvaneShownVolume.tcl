# The operator's paths through the wizard, replayed by its buttons: after each, the Red view and
# the overlay show the validation scan exactly in the Validate step and the planning scan
# otherwise, read back from their pixels. The planning scan's pictures of each step are taken
# before any validation volume is chosen, so nothing else can be shown in them; the validation
# scan (the needle in it) looks otherwise on the slice through the needle.
# argv: the phantom folder, a folder for the pictures.
lassign $argv data out
source [file join [file dirname [info script]] .. .. .. .. Testing Tcl AcuvaneCheck.tcl]
file delete -force $out
file mkdir $out
# The answer to "Start over", given without showing the question.
proc tk_messageBox {args} { return yes }

lassign [lumora module AcuvaneModule] gui
set planning [lumora load [file join $data planning.nrrd]]
set validation [lumora load [file join $data validation.nrrd]]
lumora select "Planning Volume" $planning
# The slice through the validation scan's needle.
lumora slice Red offset -90
lumora update

proc press {caption} {
    lumora widget [lindex [lumora find $caption] 0] press
    lumora update
}
# The bytes of the Red view's and the overlay's pictures now.
set shots 0
proc pictures {} {
    set bytes {}
    foreach view {Red overlay} {
        set file [file join $::out [format %02d-%s.png [incr ::shots] $view]]
        lumora snapshot $view $file
        set in [open $file rb]
        lappend bytes [read $in]
        close $in
    }
    return $bytes
}
# The workphase, by the name its button has.
proc workphase {} {
    lindex {Calibrate Plan Insert Validate} [[$::gui GetSCNXNode] GetCurrentStep]
}

# The planning scan in each step that shows it; the overlay's texts differ from step to step.
foreach name {Calibrate Plan Insert} {
    press $name
    set planningIn($name) [pictures]
}
lumora select "Validation volume" $validation
check {[pictures] eq $planningIn(Insert)} \
    "choosing the validation volume while inserting leaves the views as they were"
press "Next >"
set validationIn [pictures]
check {[lindex $validationIn 0] ne [lindex $planningIn(Insert) 0]} \
    "Next > into Validate shows another scan in the Red view"
check {[lindex $validationIn 1] ne [lindex $planningIn(Insert) 1]} \
    "Next > into Validate shows another scan on the overlay"

set experiment [file join $out experiment.xml]
set paths {
    {press Validate} Validate
    {press "< Back"} Insert
    {press Finish} Validate
    {press Plan} Plan
    {press Validate} Validate
    {$gui SaveExperimentButtonCallback $experiment; $gui LoadExperimentButtonCallback $experiment}
        Validate
    {press Plan} Plan
    {press Validate; press "Start over"} Calibrate
    {press Validate} Validate
    {press Calibrate} Calibrate
}
foreach {path shown} $paths {
    eval $path
    lumora update
    check {[workphase] eq $shown} "$path: in the workphase $shown ([workphase])"
    set expected [expr {$shown eq "Validate" ? $validationIn : $planningIn($shown)}]
    set now [pictures]
    check {[lindex $now 0] eq [lindex $expected 0]} \
        "$path: the Red view shows the [expr {$shown eq {Validate} ? {validation} : {planning}}] scan"
    check {[lindex $now 1] eq [lindex $expected 1]} \
        "$path: the overlay shows the [expr {$shown eq {Validate} ? {validation} : {planning}}] scan"
}
