# Works every kind of control of the test module's panel from a script, finding each by its
# caption, Tk path or kit command, and checks what the panel heard. Texts with brackets, braces
# and $ reach the widgets as they are.
source [file join [file dirname [info script]] .. .. .. .. Testing Tcl AcuvaneCheck.tcl]
proc heard {} {
    set events $::LumoraTestModuleEvents
    set ::LumoraTestModuleEvents {}
    return $events
}
proc refused {script pattern} {
    if {![catch {uplevel 1 $script} message]} { error "check failed: not refused: $script" }
    check {[string match $pattern $message]} "refusal of {$script}: $message"
}
lassign $argv data
set ::LumoraTestModuleEvents {}

set press [lumora find "Test Press"]
check {[llength $press] == 1} "one button captioned Test Press: $press"
lumora widget $press press
check {[heard] eq {Pressed}} "the button reports its press"
# The kit object of a path, and back: the same button.
set button [lumora widget $press]
check {[$button GetWidgetName] eq $press} "kit object $button names $press"
$button SetEnabled 0
refused {lumora widget $button press} "*is disabled"
check {[heard] eq {}} "a disabled button reports nothing"
$button SetEnabled 1

set entry [lumora find "Test Entry"]
lumora widget $entry type {a [exit 3] {b} $c}
check {[heard] eq [list {Typed(a [exit 3] {b} $c)}]} "the entry reports the typed text"
check {[lumora widget $entry value] eq {a [exit 3] {b} $c}} "the entry shows it"
[lumora widget $entry] SetEnabled 0
refused {lumora widget $entry type z} "*is not editable"
check {[heard] eq {} && [lumora widget $entry value] eq {a [exit 3] {b} $c}} \
    "a disabled entry takes nothing"
[lumora widget $entry] SetEnabled 1

set box [lumora find "Test Check"]
lumora widget $box check 1
lumora widget $box check 1
lumora widget $box press
check {[heard] eq {Checked(1) Checked(0)}} "checked once, then toggled back"

# Typed into the scale's entry: kept to the range and the resolution.
set scale [lumora find "Test Scale"]
lumora widget $scale type 42.3
lumora widget $scale type 1000
check {[heard] eq {Scaled(42.5) Scaled(100)}} "the scale reports its values"
check {[lumora widget $scale value] == 100} "the scale shows [lumora widget $scale value]"

set choice [lumora find "Test Choice"]
lumora widget $choice pick {Right [x] $y}
check {[heard] eq {Picked(1)}} "the menu reports the picked entry"
check {[lumora widget $choice value] eq {Right [x] $y}} "the menu button shows it"
refused {lumora widget $choice pick Nowhere} "*has no entry Nowhere"

set file [lumora find "Test File"]
set name [file join $data {run [1]} {$cal {x}.xml}]
lumora widget $file file $name
check {[heard] eq [list "File($name)"]} "the dialog's answer reaches the panel"
check {[lumora widget $file value] eq $name} "the button's file is $name"
refused {lumora widget $file press} "*file dialog*"

# A node from `lumora load`, picked in the selector found by its path, and reached as a command.
set id [lumora load [file join $data planning.nrrd]]
lumora select [lumora find "Test Volume"] $id
check {[heard] eq {Selected(node)}} "the selector reports the node"
set node [lumora node $id]
check {[$node GetID] eq $id} "lumora node gives the node's command"
check {[$node GetClassName] eq "vtkSCNXScalarVolumeNode"} "the node is the volume"

refused {lumora widget .no.such press} "lumora widget: no widget .no.such"
refused {lumora widget $entry press} "*cannot be pressed"
refused {lumora widget $press type x} "*takes no text"
refused {lumora node {x [y]}} "lumora node: no node with ID x \\\[y\\\]"
check {[lumora find Nothing] eq {}} "no widget has that caption"
puts ok
