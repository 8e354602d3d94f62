# What the examples use to work the panel as an operator and to read what the operator sees:
# widgets found by their captions, the texts of labels on the screen, the Red view's texts.
# Sourced by the examples; needs the host's `lumora` command.

proc check {condition message} {
    if {![uplevel 1 [list expr $condition]]} { error "not so: $message" }
}
proc near {a b tolerance} { expr {abs($a - $b) <= $tolerance} }
proc distance {p q} {
    set sum 0.0
    foreach a $p b $q { set sum [expr {$sum + ($a - $b) ** 2}] }
    return [expr {sqrt($sum)}]
}

# The newest widget with this caption: pages are built after the panel, and later pages may
# reuse a caption ("Entry point:   ").
proc widget {caption} {
    set found [lumora find $caption]
    check {[llength $found] >= 1} "a widget \"$caption\""
    return [lindex $found end]
}
proc press {caption} { lumora widget [widget $caption] press; lumora update }
proc value {caption} { lumora widget [widget $caption] value }

# Every Tk window of the main window, parents before children.
proc windows {} {
    set all {}
    set queue {.}
    while {[llength $queue]} {
        set queue [lassign $queue w]
        lappend all $w
        lappend queue {*}[winfo children $w]
    }
    return $all
}
# The labels on the screen that read this text.
proc labelsShowing {text} {
    set found {}
    foreach w [windows] {
        if {[winfo class $w] eq "Label" && [$w cget -text] eq $text && [winfo ismapped $w]} {
            lappend found $w
        }
    }
    return $found
}
proc shown {text} { expr {[llength [labelsShowing $text]] > 0} }
# The widget in column `column` of the grid row that the label with this text heads.
proc besideLabel {caption column} {
    set label [lindex [labelsShowing $caption] 0]
    check {$label ne ""} "a label \"$caption\" on the screen"
    set row [dict get [grid info $label] -row]
    return [grid slaves [winfo parent $label] -row $row -column $column]
}
# The Tk entries in the row of the label with this text, left to right.
proc entriesBeside {caption} {
    set label [lindex [labelsShowing $caption] 0]
    check {$label ne ""} "a label \"$caption\" on the screen"
    set entries {}
    foreach w [windows] {
        if {[winfo class $w] eq "Entry" && [string match [winfo parent $label].* $w]} {
            lappend entries [list [winfo rootx $w] $w]
        }
    }
    return [lmap entry [lsort -integer -index 0 $entries] { lindex $entry 1 }]
}
# The menu button whose menu offers this entry (the hardware menu has no caption of its own).
proc menuOffering {label} {
    foreach w [windows] {
        if {[winfo class $w] eq "Menubutton" && [set menu [$w cget -menu]] ne ""} {
            for {set i 0} {$i <= [$menu index end]} {incr i} {
                if {![catch {$menu entrycget $i -label} text] && $text eq $label} { return $w }
            }
        }
    }
    error "no menu offers \"$label\""
}
# The four step times of the panel's timer row ("mm:ss"), left to right.
proc timerRow {} {
    set times {}
    foreach w [windows] {
        if {[winfo class $w] eq "Label" && [winfo ismapped $w] &&
            [regexp {^\d\d:\d\d$} [$w cget -text]]} {
            lappend times [list [winfo rootx $w] [$w cget -text]]
        }
    }
    check {[llength $times] == 4} "four step times in the timer row ($times)"
    return [lmap time [lsort -integer -index 0 $times] { lindex $time 1 }]
}
# The calibration as the Calibrate page shows it, and the step times.
proc calibrationShown {model} {
    set shown {}
    foreach caption {"Calibration at scanner laser (mm):" "Calibration at overlay laser (mm):"
                     "Patient at scanner laser (mm):"} {
        dict set shown $caption [lumora widget [besideLabel $caption 1] value]
    }
    dict set shown hardware [lumora widget [menuOffering $model] value]
    dict set shown times [timerRow]
    return $shown
}
# One of the Red view's texts (see `lumora texts`).
proc viewText {name} { dict get [lumora texts Red] $name }
# Lets the host run for a while, as time passes for an operator; the step timer ticks meanwhile.
proc spend {milliseconds} {
    after $milliseconds { set ::spent 1 }
    vwait ::spent
}
# The tracker status: the label beside "Connect to tracker:" that tells the connection.
proc trackerStatus {} {
    foreach w [winfo children [winfo parent [widget "Connect to tracker:"]]] {
        if {[winfo class $w] eq "Label" && [regexp {onnect|not seen} [$w cget -text]]} {
            return [$w cget -text]
        }
    }
    return ""
}
# The tracking QA's line on the Insert page: its progress, then its result.
proc qaText {} {
    foreach w [winfo children [winfo parent [widget "Tracking QA"]]] {
        if {[winfo class $w] eq "Label" && [string match "Tracking QA*" [$w cget -text]]} {
            return [$w cget -text]
        }
    }
    return ""
}
# Lets the host run until the condition holds, for at most `milliseconds`.
proc waitFor {condition milliseconds} {
    for {set waited 0} {$waited < $milliseconds} {incr waited 20} {
        if {[uplevel 1 [list expr $condition]]} { return 1 }
        spend 20
    }
    uplevel 1 [list expr $condition]
}
