# lumora --modules DIR --script check-loaded.tcl: the example module was loaded from DIR, its
# script package initialised, its panel made by its own factory and built, and its button works.
proc check {condition message} {
    if {![uplevel 1 [list expr $condition]]} { error "not so: $message" }
}
package present LumoraExampleModule
lassign [lumora module LumoraExampleModule] gui logic
check {[$gui GetClassName] eq "vtkLumoraExampleModuleGUI"} "the panel is the module's: [$gui GetClassName]"
check {[$logic GetClassName] eq "vtkLumoraModuleLogic"} "the logic is the host's base"
set button [lumora find "Say hello"]
check {[llength $button] == 1} "one \"Say hello\" button: $button"
lumora widget $button press
lumora update
check {[lumora status] eq "Hello from the example module"} "the press is handled: [lumora status]"
puts "the example module is loaded"
