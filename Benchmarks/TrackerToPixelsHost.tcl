# The host's side of the tracker-to-pixels benchmark: the volume as the module's planning
# volume, the wizard in its insert step connected to the benchmark's tracking server, then Tk's
# event loop until the benchmark stops the host.
# argv: the volume file, the server's loopback port. Prints "ready" once connected.
lassign $argv file port
lassign [lumora module AcuvaneModule] gui logic
if {$gui eq ""} { error "the module's panel is not there" }
set planning [lumora load $file]
lumora select "Planning Volume" $planning
lumora update
lumora widget [lindex [lumora find "Insert"] 0] press
lumora widget [lindex [lumora find "Tracker address:"] 0] type 127.0.0.1:$port
lumora widget [lindex [lumora find "Connect to tracker:"] 0] check 1
lumora update
puts "ready"
flush stdout
vwait forever
