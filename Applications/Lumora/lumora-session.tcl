# A short session in the host, for machines without a display: show the loaded volume, move
# through a few slices, click in the axial view and write screenshots of the main window.
# argv: the folder the screenshots go into.
set folder [lindex $argv 0]
lumora update
set red [lumora slice Red offset]
set shots {}
lappend shots [lumora snapshot main [file join $folder lumora-main.png]]
foreach step {5 10} {
    lumora interact Red key Up
}
lumora interact Red click 256 256
lumora update
lappend shots [lumora snapshot main [file join $folder lumora-main-moved.png]]
lappend shots [lumora snapshot Red [file join $folder lumora-red.png]]
lumora arrange 6 Red
lumora update
lappend shots [lumora snapshot main [file join $folder lumora-red-alone.png]]
foreach shot $shots {
    puts "screenshot: $shot"
}
