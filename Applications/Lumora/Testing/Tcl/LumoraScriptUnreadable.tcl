# A script lumora cannot read fails with the system's reason and the file's name, whatever
# error an earlier start-up step left behind in errorInfo.
source [file join [file dirname [info script]] .. .. .. .. Testing Tcl AcuvaneCheck.tcl]
lassign $argv out
file delete -force $out
file mkdir $out
set script [file join $out {ok [1] $x.tcl}]
set fd [open $script w]; puts $fd {puts done}; close $fd
set locked [file join $out locked.tcl]
set fd [open $locked w]; puts $fd {puts done}; close $fd
file attributes $locked -permissions 000

set cases [list \
    [file join $out missing.tcl] "No such file or directory" \
    $out "Is a directory" \
    [file join $script inside.tcl] "Not a directory"]
# Permissions do not stop root from reading.
if {[exec id -u] != 0} { lappend cases $locked "Permission denied" }
set lumora [info nameofexecutable]
foreach {path why} $cases {
    set failed [catch {exec $lumora --script $path 2>@1} output]
    check {$failed} "$path: lumora must fail"
    check {[string first "cannot read the script $path: $why" $output] >= 0} \
        "$path: expected \"$why\", got: $output"
    check {[string first "unknown option" $output] < 0} "$path: a stale error: $output"
}
check {[lindex [split [exec $lumora --script $script 2>@1] \n] end] eq "done"} \
    "a readable script runs"
puts ok
