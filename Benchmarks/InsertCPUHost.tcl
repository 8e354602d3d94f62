# The host's side of the insert-step CPU benchmark: the volume as the module's planning volume,
# a plan from (-25, 0, 0) to (25, 0, 0) RAS, the wizard in its insert step connected to the
# benchmark's simulator, then Tk's event loop until the benchmark stops the host.
# argv: the volume file, the simulator's loopback address. Prints "ready" once connected.
lassign $argv file address
lassign [lumora module AcuvaneModule] gui logic
if {$gui eq ""} { error "the module's panel is not there" }
set planning [lumora load $file]
lumora select "Planning Volume" $planning
set node [$gui GetSCNXNode]
$node SetPlanEntryPoint -25 0 0
$node SetPlanTargetPoint 25 0 0
lumora update
lumora widget [lindex [lumora find "Insert"] 0] press
lumora widget [lindex [lumora find "Tracker address:"] 0] type $address
lumora widget [lindex [lumora find "Connect to tracker:"] 0] check 1
lumora update
puts "ready"
flush stdout
vwait forever
