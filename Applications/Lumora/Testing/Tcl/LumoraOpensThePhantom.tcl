# File > Open the phantom in a user's data folder of the test's own: written on first use where
# XDG_DATA_HOME says, else under HOME, then read again; a folder that is not complete is never
# taken for the phantom, and one that cannot be written is reported.
#   lumora --script LumoraOpensThePhantom.tcl OUT
source [file join [file dirname [info script]] .. .. .. .. Testing Tcl AcuvaneCheck.tcl]
lassign $argv out
file delete -force $out
set program [info nameofexecutable]
set modules [file join $out no-modules]
file mkdir $modules

# One lumora with this environment opens the phantom; its messages, as the script there sees them.
proc openPhantom {environment} {
    global program modules out
    set script [file join $out open.tcl]
    set fd [open $script w]
    puts $fd {catch {lumora menu File "Open the phantom"}; puts [join [lumora messages] \n]}
    close $fd
    set names {XDG_DATA_HOME XDG_CONFIG_HOME HOME}
    set saved [array get ::env]
    foreach name $names { unset -nocomplain ::env($name) }
    array set ::env $environment
    catch {exec $program --modules $modules --script $script 2>@1} said
    foreach name $names { unset -nocomplain ::env($name) }
    array set ::env [dict filter $saved script {name value} {expr {$name in $names}}]
    return $said
}
set loaded {information {Loaded dicom}}

# Written on first use under XDG_DATA_HOME (spaces and brackets in its name), then read again.
set data [file join $out {data [1] $x}]
set env1 [list XDG_DATA_HOME $data XDG_CONFIG_HOME [file join $out settings] HOME [file join $out home]]
set said [openPhantom $env1]
set phantom [file join $data lumora phantom]
check {[file isdirectory [file join $phantom planning dicom]] && [file isfile [file join $phantom validation.nrrd]]} \
    "the phantom is written into $phantom: $said"
check {[string first $loaded $said] >= 0 && [string first "The phantom is in $phantom" $said] >= 0} \
    "the planning CT opens and the operator is told where: $said"
check {[glob -nocomplain -directory [file join $data lumora] *.new-*] eq {}} "no scratch folder is left"
set planted [file join $phantom planted]
close [open $planted w]
set said [openPhantom $env1]
check {[file exists $planted] && [string first $loaded $said] >= 0} "the second start reads the same folder: $said"

# Without XDG_DATA_HOME, under HOME.
set home [file join $out home2]
set said [openPhantom [list HOME $home XDG_CONFIG_HOME [file join $out settings2]]]
check {[file isdirectory [file join $home .local share lumora phantom planning dicom]]} \
    "the phantom is written under HOME: $said"

# The data folder cannot be made: the operator is told why and nothing is loaded.
set blocked [file join $out blocked]
close [open $blocked w]
set said [openPhantom [list XDG_DATA_HOME $blocked XDG_CONFIG_HOME [file join $out settings3]]]
check {[string first "error {Cannot write the phantom: cannot make the folder $blocked/lumora}" $said] >= 0 &&
    [string first $loaded $said] < 0} "a data folder that cannot be made is reported: $said"
puts ok
