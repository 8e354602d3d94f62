# The host's side of the key-to-pixels benchmark: the volume as the module's planning volume,
# the wizard in its calibrate step, then Tk's event loop until the benchmark stops the host.
# argv: the volume file. Prints "ready X Y WIDTH HEIGHT", the Red view in root-window pixels.
lassign $argv file
lassign [lumora module AcuvaneModule] gui logic
if {$gui eq ""} { error "the module's panel is not there" }
set planning [lumora load $file]
lumora select "Planning Volume" $planning
lumora update
set view [lumora slice Red widget]
puts "ready [winfo rootx $view] [winfo rooty $view] [winfo width $view] [winfo height $view]"
flush stdout
vwait forever
