# lumora starts the modules of the "modules" folder beside its own "bin" folder, also when the
# folder it is installed in has a backslash in its name.
source [file join [file dirname [info script]] .. .. .. .. Testing Tcl AcuvaneCheck.tcl]
lassign $argv out
set build [file dirname [file dirname [info nameofexecutable]]]
file delete -force $out
set root [file join $out {lumora\install}]
file mkdir [file join $root bin]
file copy [info nameofexecutable] [file join $root bin lumora]
file link -symbolic [file join $root lib] [file join $build lib]
file link -symbolic [file join $root modules] [file join $build modules]
set script [file join $out module.tcl]
set fd [open $script w]; puts $fd {puts [lindex [lumora module AcuvaneModule] 1]}; close $fd

unset -nocomplain env(ACUVANE_MODULE_PATH)
catch {exec [file join $root bin lumora] --script $script 2>@1} output
check {[string match vtkTemp* [lindex [split $output \n] end]]} "the module started: $output"
puts ok
