# A seeded storm of panel, host and module commands in one run of the host: the module page's
# buttons (workphases, wizard, resets), check buttons, entries, menus and file dialogs worked as
# an operator works them, with good and bad files loaded and saved; volume roles chosen; views
# clicked, moved and typed into, slices moved, volumes loaded, views arranged, nodes selected;
# and the module's parameter node, logic and overlay called with odd values. Errors of commands
# are caught and counted; the storm passes when the host is still up at the end and the scene,
# the node and the panel still answer.
#   lumora --script LumoraStorm.tcl PHANTOM OUT ?COMMANDS? ?SEED?
# PHANTOM: the generator's folder; OUT: a folder for the storm's files; SEED: the storm's seed
# (default: from the clock). $env(ACUVANE_STORM_SEED), when set, wins: it replays a storm.
lassign $argv phantom out commands seed
if {$commands eq ""} { set commands 3000 }
if {[info exists env(ACUVANE_STORM_SEED)]} {
    set seed $env(ACUVANE_STORM_SEED)
} elseif {$seed eq ""} {
    set seed [expr {[clock microseconds] % 2147483647}]
}
puts "storm: seed $seed, $commands commands (replay: ACUVANE_STORM_SEED=$seed)"
flush stdout
expr {srand($seed)}

proc pick {list} { lindex $list [expr {int(rand() * [llength $list])}] }
# Questions to the operator ("Start over") are answered at random, without a window.
proc tk_messageBox {args} { pick {yes no} }

# Files to load: a small phantom of our own, the generator's, and bad ones of every kind.
file delete -force $out
file mkdir $out [file join $out {empty folder}]
set small [file join $out {small [1] $v.nrrd}]
set fd [open $small wb]
puts -nonewline $fd "NRRD0004\ntype: short\ndimension: 3\nsizes: 8 6 4\nendian: little\n"
puts -nonewline $fd "space: left-posterior-superior\nspace directions: (1,0,0) (0,1,0) (0,0,2)\n"
puts -nonewline $fd "space origin: (0,0,0)\nencoding: raw\n\n"
for {set i 0} {$i < 8 * 6 * 4} {incr i} { puts -nonewline $fd [binary format s [expr {$i * 7}]] }
close $fd
set empty [file join $out empty.nrrd]
close [open $empty w]
close [open [file join $out \\] w]
set junk [file join $out junk.nrrd]
set fd [open $junk wb]; puts -nonewline $fd "NRRD0004\n\x00\xff\x80junk\\\n"; close $fd
set goodFiles [list $small $small $small [file join $phantom planning.nrrd]]
set badFiles [list [file join $out missing.nrrd] $empty $junk [file join $out {empty folder}] \
    $out "" [file join $out back\\slash.nrrd] [file join $out \\]]

# Odd values by the argument types the bindings describe.
set longText [string repeat "x\\\{\[\$ " 4000]
set oddNumbers {inf -inf nan 1e300 -1e300 0 -0.0 1e-320 -1 3.5 12 "" abc 0x7fffffff}
set oddIntegers {0 1 -1 2 3 2147483647 -2147483648 2147483648 -2147483649
    99999999999999999999 -99999999999999999999 1e300 inf nan "" x}
set oddTexts [list "" a $longText "\{" "\[exit 3\]" "\$env(HOME)" "a\\b" "\u00e9\u4e2d" "\n"]
set views {Red Yellow Green Red Yellow Green Blue ""}
set keys [list Up Down Up Down Prior Next Left Right a q e r f space Escape Return "" \{ \\ \
    "\u00e9" $longText]
set pixels {0 1 5 50 120 300 799 -1 -100000 2147483647 99999999999 1.5 x}

# Methods that rewire the host or the module rather than take a value, or that print or make
# objects without end: the storm leaves them alone.
set structural {New NewInstance SafeDownCast Print AddObserver RemoveObserver RemoveObservers
    InvokeEvent DebugOn DebugOff SetGUI SetLogic SetModuleLogic SetSCNXScene
    SetApplicationLogic BuildGUI TearDownGUI AddGUIObservers RemoveGUIObservers}

lassign [lumora module AcuvaneModule] gui logic
set overlay [$gui GetSecondaryMonitor]
# The module works on a node of the storm's, which the overlay shows.
vtkSCNXAcuvaneModuleNode stormNode
$logic SetAndObserveAcuvaneModuleNode stormNode
$overlay SetAVNode stormNode
# Each method once, though ListMethods lists the protocol's under every class.
set targets [dict create]
foreach object [list stormNode $logic $overlay] {
    foreach line [split [$object ListMethods] \n] {
        if {![regexp {^  (\w+)(?:\t with (\d+) args?)?} $line -> method count] ||
            $method in $structural} {
            continue
        }
        # The protocol's own methods have no description: words of any kind then.
        if {[catch {lindex [$object DescribeMethods $method] 1} signature]} {
            set signature [lrepeat [expr {$count eq "" ? 0 : $count}] any]
        }
        dict set targets [list $object $method [llength $signature]] $signature
    }
}
set loaded {}
set objects [list "" stormNode nosuchobject $logic]

# The module's page, and its kit widgets of the kinds an operator works, by class (a dict of
# class to Tk paths): the storm picks a kind, then a widget of it. Widgets built later (a step's
# page shown the first time) are found at the next survey.
proc modulePage {} {
    set page [lindex [lumora find "Load experiment"] 0]
    while {[winfo class [winfo parent [winfo parent $page]]] ne "Canvas"} {
        set page [winfo parent $page]
    }
    return $page
}
set panelClasses {vtkKWPushButton vtkKWCheckButton vtkKWCheckButtonWithLabel vtkKWEntry
    vtkKWEntryWithLabel vtkKWScaleWithEntry vtkKWMenuButton vtkKWMenuButtonWithLabel
    vtkKWLoadSaveButton}
proc surveyPanel {window {found {}}} {
    foreach child [winfo children $window] {
        if {![catch {lumora widget $child} command] &&
            [set class [$command GetClassName]] in $::panelClasses} {
            dict lappend found $class $child
        }
        set found [surveyPanel $child $found]
    }
    return $found
}
# The labels of a menu button's entries, and a few it does not have.
proc menuLabels {path} {
    set labels {"" "No such entry"}
    foreach window [concat $path [winfo children $path]] {
        if {[winfo class $window] ne "Menubutton"} { continue }
        set menu [$window cget -menu]
        if {$menu eq "" || [$menu index end] eq "none"} { continue }
        for {set i 0} {$i <= [$menu index end]} {incr i} {
            catch { lappend labels [$menu entrycget $i -label] }
        }
    }
    return $labels
}
# The main window on the screen first: only then are its widgets viewable.
lumora update
set page [modulePage]
set panelWidgets [surveyPanel $page]
# Files the panel's dialogs are answered with: the phantom's own set-ups, bad files, and places
# to save that do or do not take a file.
# The dialogs save too, over whatever they are given: they get copies of the phantom's files
# (which other tests read) and of the small volume (which the storm loads at the end).
set panelFiles $badFiles
foreach given [list [file join $phantom calibration.xml] [file join $phantom experiment.xml] \
                   [file join $phantom tracker.cfg] $small] {
    set copy [file join $out "given [file tail $given]"]
    file copy -force $given $copy
    lappend panelFiles $copy
}
lappend panelFiles [file join $out {saved [1] $v.xml}] [file join $out saved.xml.xml] \
    [file join $out {no such folder} saved.xml] [file join $out tracking.dat]
set sensibleValues {0 1 2.5 -3 10 45 100 0.8}
# Connects to the simulator or disconnects, as the Insert page allows (it is built when first
# shown).
set connections 0
proc connectOrDisconnect {} {
    lumora widget [lindex [lumora find "Tracker address:"] 0] type $::trackerAddress
    set connect [lindex [lumora find "Connect to tracker:"] 0]
    lumora widget $connect check [pick {0 1 1}]
    after 30
    lumora update
    foreach w [winfo children [winfo parent $connect]] {
        if {[winfo class $w] eq "Label" && [string match "Connected to *" [$w cget -text]]} {
            incr ::connections
        }
    }
}

proc panelCommand {} {
    global panelWidgets panelFiles sensibleValues oddTexts oddNumbers loaded
    set roll [expr {rand()}]
    if {$roll < 0.08} {
        return [list lumora select [pick {"Planning Volume" "Validation volume"}] \
                    [pick [concat $loaded {""}]]]
    } elseif {$roll < 0.12} {
        return connectOrDisconnect
    }
    # What the operator can reach: a widget on the screen (other steps' pages and the hidden
    # parameter-node selector are not).
    set path ""
    for {set try 0} {$try < 50 && $path eq ""} {incr try} {
        set class [pick [dict keys $panelWidgets]]
        set path [pick [dict get $panelWidgets $class]]
        if {![winfo viewable $path]} { set path "" }
    }
    if {$path eq ""} { return [list lumora update] }
    switch -- $class {
        vtkKWPushButton { return [list lumora widget $path press] }
        vtkKWCheckButton - vtkKWCheckButtonWithLabel {
            return [list lumora widget $path check [pick {0 1}]]
        }
        vtkKWEntry - vtkKWEntryWithLabel - vtkKWScaleWithEntry {
            return [list lumora widget $path type [pick [concat $sensibleValues $sensibleValues \
                $oddNumbers $oddTexts]]]
        }
        vtkKWMenuButton - vtkKWMenuButtonWithLabel {
            return [list lumora widget $path pick [pick [menuLabels $path]]]
        }
        vtkKWLoadSaveButton { return [list lumora widget $path file [pick $panelFiles]] }
    }
}

proc oddArgument {type} {
    global oddNumbers oddIntegers oddTexts objects loaded
    switch -- $type {
        float  { return [pick $oddNumbers] }
        int - bool - {unsigned long} { return [pick $oddIntegers] }
        string { return [pick $oddTexts] }
        any    { return [pick [concat $oddTexts $oddNumbers $objects]] }
        default { return [pick [concat $objects $loaded]] }
    }
}

proc stormCommand {} {
    global goodFiles badFiles views keys pixels oddNumbers oddIntegers oddTexts targets loaded
    if {rand() < 0.4} { return [panelCommand] }
    set roll [expr {rand()}]
    if {$roll < 0.25} {
        return [list lumora interact [pick $views] [pick {click move}] [pick $pixels] [pick $pixels]]
    } elseif {$roll < 0.35} {
        return [list lumora interact [pick $views] key [pick $keys]]
    } elseif {$roll < 0.45} {
        return [list lumora slice [pick $views] offset [pick $oddNumbers]]
    } elseif {$roll < 0.47} {
        return [list lumora load [pick $goodFiles]]
    } elseif {$roll < 0.50} {
        return [list lumora load [pick $badFiles]]
    } elseif {$roll < 0.53} {
        return [list lumora arrange [pick $oddIntegers] [pick $views]]
    } elseif {$roll < 0.55} {
        return [list lumora select [pick [concat $oddTexts {Volume "Planning volume"}]] \
                    [pick [concat $loaded $oddTexts]]]
    } elseif {$roll < 0.56} {
        return [list lumora update]
    }
    set target [pick [dict keys $targets]]
    lassign $target object method
    set command [list $object $method]
    set signature [dict get $targets $target]
    foreach type $signature { lappend command [oddArgument $type] }
    return $command
}

# ACUVANE_STORM_TRACE=1 prints each command before it runs, to find the one a fault needs.
set trace [expr {[info exists env(ACUVANE_STORM_TRACE)] && $env(ACUVANE_STORM_TRACE)}]
# Faults the storm has found outside the host, each waiting for its mend: commands that match
# are not run. Remove an entry with its mend.
set knownFaults {}
proc known {command} {
    foreach pattern $::knownFaults {
        if {[string match $pattern $command]} { return 1 }
    }
    return 0
}

# A tracker to connect to: the simulator beside lumora streams a needle, and its address is one
# of the values typed into entries (the tracker address among them), so connections come and go.
set simulator [file join [file dirname [info nameofexecutable]] acuvane-tracker-sim]
set sim [open |[list $simulator --port 0 --config [file join $phantom tracker.cfg] \
    --entry 55 75 -90 --target 30 40 -90 --rate 60 --noise 0.5] r]
gets $sim listening
if {![string match "listening on 127.0.0.1:*" $listening]} {
    catch {close $sim} why
    error "the simulated tracker did not start: $why"
}
set trackerAddress [lindex [split $listening " "] end]
lappend sensibleValues $trackerAddress "127.0.0.1:1"
# The simulator goes whatever happens, or the host would wait for it at exit.
try {
    set errors 0
    for {set i 0} {$i < $commands} {incr i} {
        set command [stormCommand]
        if {$i % 500 == 0} { set panelWidgets [surveyPanel $page] }
        if {[known $command]} { continue }
        if {$trace} { puts "storm $i: [string range $command 0 200]"; flush stdout }
        if {[catch $command result]} {
            incr errors
        } elseif {[lrange $command 0 1] eq {lumora load}} {
            lappend loaded $result
        }
    }

    # Still up: the host's command, its views, the scene and the node answer, and a volume loads.
    source [file join [file dirname [info script]] .. .. .. .. Testing Tcl AcuvaneCheck.tcl]
    lumora update
    check {[string is double -strict [lumora slice Red offset]]} "the Red view answers"
    check {[llength [lumora messages]] > 0} "the message log answers"
    set scene [$logic GetSCNXScene]
    check {$scene ne "" && [$scene GetClassName] eq "vtkSCNXScene"} "the scene answers"
    check {[stormNode GetClassName] eq "vtkSCNXAcuvaneModuleNode"} "the node answers"
    check {[string match vtkSCNXScalarVolumeNode* [lumora load $small]]} "a volume still loads"
    lumora widget [lindex [lumora find Calibrate] 0] press
    lumora update
    check {[[$gui GetSCNXNode] GetCurrentStep] == 0} "the Calibrate button still leads to calibration"
} finally {
    exec kill [pid $sim]
    catch {close $sim}
}
puts "storm: seed $seed, $commands commands, $errors caught errors, [llength $loaded] loads,\
    $connections times connected to the tracker"
