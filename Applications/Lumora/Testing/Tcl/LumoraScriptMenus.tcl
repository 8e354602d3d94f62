# A script works the main window's menu bar: it picks entries and answers their dialogs.
#   lumora --script LumoraScriptMenus.tcl PHANTOM OUT
source [file join [file dirname [info script]] .. .. .. .. Testing Tcl AcuvaneCheck.tcl]
lassign $argv phantom out
file delete -force $out
file mkdir $out

lumora menu File "Open volume..." [file join $phantom planning.nrrd]
check {[lindex [lumora messages] end] eq {information {Loaded planning.nrrd}}} \
    "the volume opens: [lindex [lumora messages] end]"
lumora menu File "Open DICOM folder..." [file join $phantom planning dicom]
check {[lindex [lumora messages] end] eq {information {Loaded dicom}}} \
    "the folder opens: [lindex [lumora messages] end]"

foreach {words why} {
    {File Open} {lumora menu: no menu entry "Open"}
    {View} {usage: lumora menu MENU ?CASCADE...? ENTRY ?ANSWER...?}
    {View {One view}} {lumora menu: "One view" is a menu, not an entry}
    {View {One view} Blue} {lumora menu: no menu entry "Blue"}
} {
    set failed [catch {lumora menu {*}$words} said]
    check {$failed && $said eq $why} "$words: $said"
}

lumora menu View "One view, fitted" Green
lumora menu View Messages
set scene [file join $out {scene [1] $x.scnx}]
lumora menu File "Save scene..." $scene
check {[file exists $scene]} "the scene is saved as named"
lumora menu File Snapshot... [file join $out main.png]
check {[file size [file join $out main.png]] > 0} "the snapshot is saved"
