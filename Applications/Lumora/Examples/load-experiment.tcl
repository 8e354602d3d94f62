# Loads an experiment file into the panel of a host just started, and prints what the panel
# then shows of it: the Calibrate page's laser readings and hardware model, and the timer row.
#
#   ./acuvane script Applications/Lumora/Examples/load-experiment.tcl FILE
#
# The output is one Tcl dict: each Calibrate caption with its entry's text, "hardware" with the
# model, "times" with the four step times (mm:ss).
source [file join [file dirname [info script]] operator.tcl]
lassign $argv experiment
check {[file readable $experiment]} "the experiment $experiment can be read"
lumora widget [widget "Load experiment"] file $experiment
lumora update
check {[lumora status] ne "Error: Could not read experiment from file: $experiment"} \
    "the panel reads $experiment"
# Any model names the hardware menu; it shows the one the file chose.
puts [calibrationShown "Acer desktop"]
