# A whole procedure on the phantom, as an operator does it, checked by what the operator sees:
# choose the volumes, calibrate with a hardware model, key nudges, the scale check and point
# pairs on the phantom's beads, save the calibration, plan by two clicks on a target, insert
# (the tracker set-up loaded, the needle streamed by acuvane-tracker-sim checked by the
# tracking QA, followed on the overlay and logged, the slice moved through the path),
# validate by two clicks on the validation phantom, save the experiment and load it into a host
# started afresh.
# The main window and the overlay are kept as pictures at each step.
#
#   ./acuvane script Applications/Lumora/Examples/procedure.tcl [OUTDIR]
#
# OUTDIR (default: acuvane-procedure in the current folder) receives the pictures
# (NN-step-main.png, NN-step-overlay.png), the saved calibration and the experiment. The
# phantom is read from $ACUVANE_DATA when set, else written into OUTDIR/phantom by the
# generator beside lumora.
# The overlay monitor is expected to be an "Acuvane ViewSonic" (305 x 228 mm, 1024 x 768);
# with one monitor the overlay is an ordinary, smaller window and the procedure runs the same.

set out [expr {$argc > 0 ? [lindex $argv 0] : [file join [pwd] acuvane-procedure]}]
file mkdir $out
if {[info exists env(ACUVANE_DATA)]} {
    set data $env(ACUVANE_DATA)
} else {
    set data [file join $out phantom]
    set generator [file join [file dirname [info nameofexecutable]] acuvane-phantom]
    exec $generator $data 2>@ stderr
}

# The phantom's geometry (RAS mm), as the generator's README tells it.
set target {30 40 -90}
set skinEntry {55 75.0755 -90}
set needleTip {31.1608 41.6287 -90}
# The whole body: the series' own window (W 400 / L 40) shows its fat layer grey, out to the
# 95 x 70 mm radii.
set bodyMM {190 140}
set hardware {"Acuvane ViewSonic" 305 228}

source [file join [file dirname [info script]] operator.tcl]

# Clicks in the Red view where the RAS point is shown; the point must lie on the shown slice.
proc clickAt {ras} {
    lassign [lumora slice Red pixel {*}$ras] x y fromPlane
    check {abs($fromPlane) < 0.01} "$ras lies on the shown slice ($fromPlane mm off)"
    lumora interact Red click $x $y
    lumora update
}

# Pictures of both windows, numbered in order; returns the overlay picture's file.
set step 0
proc snapshots {name} {
    global out step
    set prefix [file join $out [format %02d-%s [incr step] $name]]
    lumora snapshot main $prefix-main.png
    return [lumora snapshot overlay $prefix-overlay.png]
}

# What the overlay picture shows, by the colours the guidance is drawn in: the grey image's box
# (soft tissue and brighter, white left out: bone, path and length bar are white), the white
# pixels' mean x in the image's upper half (the path, as the ribs and spine lie posterior), the
# orange labels' mean x on the left and right halves, the green (depth marks and their labels)
# and yellow (length and table position) pixel counts, yellow in the top band apart, the red
# (tracked tip) and cyan (tracked needle line) pixel counts, and
# whether the picture is black outside the image box. Every second row and column is read.
proc overlayFacts {file} {
    set picture [image create photo -file $file]
    set width [image width $picture]
    set height [image height $picture]
    set rows [$picture data]
    image delete $picture
    dict set facts width $width
    dict set facts height $height
    set box {1e9 1e9 -1 -1}
    foreach key {green yellow yellowTop orangeLeft orangeRight orangeLeftX orangeRightX
                 whiteUpper whiteUpperX red cyan} {
        dict set facts $key 0
    }
    set whiteRows {}
    for {set y 0} {$y < $height} {incr y 2} {
        set row [lindex $rows $y]
        for {set x 0} {$x < $width} {incr x 2} {
            scan [lindex $row $x] "#%2x%2x%2x" r g b
            if {abs($r - $g) <= 4 && abs($g - $b) <= 4} {
                if {$r >= 20 && $r < 250} {
                    lassign $box x0 y0 x1 y1
                    set box [list [expr {min($x0, $x)}] [expr {min($y0, $y)}] \
                        [expr {max($x1, $x)}] [expr {max($y1, $y)}]]
                } elseif {$r >= 250} {
                    lappend whiteRows [list $x $y]
                }
            } elseif {$g > 200 && $r < 80 && $b < 80} {
                dict incr facts green
            } elseif {$r > 200 && $g > 200 && $b < 80} {
                dict incr facts yellow
                if {$y < 80} { dict incr facts yellowTop }
            } elseif {$r > 200 && $g < 80 && $b < 80} {
                dict incr facts red
            } elseif {$r < 80 && $g > 200 && $b > 200} {
                dict incr facts cyan
            } elseif {$r > 200 && $g > 90 && $g < 170 && $b < 80} {
                set side [expr {$x < $width / 2 ? "Left" : "Right"}]
                dict incr facts orange$side
                dict incr facts orange${side}X $x
            }
        }
    }
    lassign $box x0 y0 x1 y1
    dict set facts box $box
    foreach point $whiteRows {
        lassign $point x y
        if {$y >= $y0 && $y < ($y0 + $y1) / 2 && $x >= $x0 && $x <= $x1} {
            dict incr facts whiteUpper
            dict incr facts whiteUpperX $x
        }
    }
    foreach key {orangeLeft orangeRight whiteUpper} {
        set n [dict get $facts $key]
        dict set facts ${key}X [expr {$n > 0 ? double([dict get $facts ${key}X]) / $n : -1}]
    }
    # Black outside the image: the bottom corners and the middle of the side edges, clear of
    # the labels, which sit along the top.
    set black 1
    foreach {x y} [list 2 [expr {$height - 3}] [expr {$width - 3}] [expr {$height - 3}] \
                       2 [expr {$height / 2}] [expr {$width - 3}] [expr {$height / 2}]] {
        if {[lindex $rows $y $x] ne "#000000"} { set black 0 }
    }
    dict set facts black $black
    return $facts
}
proc boxSize {facts} {
    lassign [dict get $facts box] x0 y0 x1 y1
    list [expr {$x1 - $x0}] [expr {$y1 - $y0}]
}
proc boxCentre {facts} {
    lassign [dict get $facts box] x0 y0 x1 y1
    list [expr {($x0 + $x1) / 2.0}] [expr {($y0 + $y1) / 2.0}]
}

# --- Choose the volumes ----------------------------------------------------------------------
lassign [lumora module AcuvaneModule] gui
check {$gui ne ""} "the module's panel is there"
set planning [lumora load [file join $data planning dicom]]
set validation [lumora load [file join $data validation.nrrd]]
lumora select "Planning Volume" $planning
lumora update
check {[value "Planning Volume"] eq "dicom"} "the planning selector shows the series"
check {[shown "1/4. Calibrate"]} "the wizard starts at the Calibrate step"
# The DICOM series says Head First Supine: the Red view shows the patient as the scanner does,
# seen from the feet, the patient's right on the left.
check {[string match "*PP: HFS*" [viewText upperleft]]} "the patient position is shown"
check {[viewText left] eq "R" && [viewText right] eq "L" && [viewText top] eq "A"} \
    "the view's sides"
check {[viewText position] eq "S 0.0 mm  slice 127/133"} \
    "the Red view goes to the landmark plane ([viewText position])"
set facts [overlayFacts [snapshots volumes]]
check {[dict get $facts yellowTop] > 200} "the overlay lists the calibration keys"

# --- Calibrate: the hardware model, the laser readings, key nudges; save -----------------------
# The step timer times each step from here on.
press "Timer"
lassign $hardware model sizeX sizeY
set hardwareMenu [menuOffering $model]
lumora widget $hardwareMenu pick $model
lumora update
check {[lumora widget $hardwareMenu value] eq $model} "the hardware menu shows $model"
# The model's size is what the overlay is drawn at: true scale.
lumora slice Red offset [lindex $target 2]
lumora update
check {[viewText position] eq "S -90.0 mm  slice 67/133"} \
    "the Red view at the target's slice"
set before [overlayFacts [snapshots hardware]]
lassign [boxSize $before] boxWidth boxHeight
# The hardware's millimetres span the overlay window, whatever its pixels (smaller beside the
# main window on one monitor).
set overlayPixels [list [dict get $before width] [dict get $before height]]
set expectedWidth [expr {[lindex $bodyMM 0] * [lindex $overlayPixels 0] / $sizeX}]
set expectedHeight [expr {[lindex $bodyMM 1] * [lindex $overlayPixels 1] / $sizeY}]
check {[near $boxWidth $expectedWidth 6] && [near $boxHeight $expectedHeight 6]} \
    "the body at true scale: $boxWidth x $boxHeight pixels,\
     $expectedWidth x $expectedHeight expected"
check {[dict get $before black]} "black outside the image"

# The laser readings, each row confirmed with its "Update" button.
foreach {caption reading update} {"Calibration at scanner laser (mm):" 200 0
                                  "Calibration at overlay laser (mm):" 700 1
                                  "Patient at scanner laser (mm):" -90 1} {
    lumora widget [besideLabel $caption 1] type $reading
    if {$update} { lumora widget [besideLabel $caption 2] press }
}
lumora update
# Ten presses of "w" move the image 8 mm sideways, five of "a" 4 mm up.
for {set i 0} {$i < 10} {incr i} { lumora interact Red key w }
for {set i 0} {$i < 5} {incr i} { lumora interact Red key a }
lumora update
set after [overlayFacts [snapshots calibrate]]
lassign [boxCentre $before] x0 y0
lassign [boxCentre $after] x1 y1
set movedX [expr {abs($x1 - $x0) * $sizeX / double([lindex $overlayPixels 0])}]
set movedY [expr {abs($y1 - $y0) * $sizeY / double([lindex $overlayPixels 1])}]
check {[near $movedX 8 1] && [near $movedY 4 1]} \
    "the nudges move the image 8 and 4 mm (moved $movedX and $movedY mm)"
# The scale check ("s" in the Red view): a 10 mm grid, every fifth line heavier, and 100 mm
# rulers, drawn like the image, for a ruler held against the mirror.
lumora interact Red key s
lumora update
set grid [overlayFacts [snapshots scale-check]]
check {[dict get $grid green] > 2000} "the scale check's grid on the overlay ([dict get $grid green])"
lumora interact Red key s
lumora update
check {[dict get [overlayFacts [snapshots scale-check-off]] green] == 0} "the grid hidden again"
# Point calibration on the phantom's beads (its README: 3 mm, on the slice S = -45 mm). The
# overlay monitor is mounted 0.5 degrees and (0.4, 0.4) mm off what the nudges made of it; the
# operator sees each bead through the mirror there and puts the crosshair on it with the arrow
# keys, a pixel a press, as near as whole pixels go.
set beads {{-50 36 -45} {46 52 -45} {54 0 -45} {-42 -4 -45}}
set mounting {0.5 8.4 -3.6}
# Overlay pixel of a slice-plane point (mm) under rotation (degrees) and translation (mm): the
# calibration's inverse for this overlay (mirrored left to right, the screen's centre).
proc overlayPixel {slice calibration} {
    global overlayPixels sizeX sizeY
    lassign $calibration angle tx ty
    set a [expr {-$angle * acos(-1) / 180.0}]
    set x [expr {[lindex $slice 0] - $tx}]
    set y [expr {[lindex $slice 1] - $ty}]
    set ux [expr {cos($a) * $x - sin($a) * $y}]
    set uy [expr {sin($a) * $x + cos($a) * $y}]
    lassign $overlayPixels w h
    list [expr {$w / 2.0 - $ux * $w / double($sizeX)}] [expr {$h / 2.0 + $uy * $h / double($sizeY)}]
}
proc labelMatching {pattern} {
    foreach w [windows] {
        if {[winfo class $w] eq "Label" && [winfo ismapped $w] && [string match $pattern [$w cget -text]]} {
            return [$w cget -text]
        }
    }
    return ""
}
lumora slice Red offset -45
lumora update
check {[labelMatching "Residual: not measured"] ne ""} "no point calibration measured yet"
lumora widget [widget "Mark pairs:"] check 1
lumora update
set pair 0
foreach bead $beads {
    incr pair
    clickAt $bead
    # The axial view of a head-first supine patient: slice x = -R, y = A.
    set slice [list [expr {-[lindex $bead 0]}] [lindex $bead 1]]
    lassign [overlayPixel $slice {0 8 -4}] x0 y0
    lassign [overlayPixel $slice $mounting] x1 y1
    set dx [expr {round($x1 - $x0)}]
    set dy [expr {round($y1 - $y0)}]
    for {set i 0} {$i < abs($dx)} {incr i} { lumora interact Red key [expr {$dx > 0 ? "Right" : "Left"}] }
    for {set i 0} {$i < abs($dy)} {incr i} { lumora interact Red key [expr {$dy > 0 ? "Up" : "Down"}] }
    lumora update
    check {[viewText position] eq "S -45.0 mm  slice 97/133"} "the arrows leave the slice ([viewText position])"
    if {$pair == [llength $beads]} {
        # The last crosshair out, beside the pairs marked before it.
        snapshots point-pairs
    }
    lumora interact Red key Return
    lumora update
}
check {[labelMatching "Pairs marked: 4.*"] ne ""} "four pairs marked"
press "Fit"
set residual [labelMatching "RMS residual *"]
check {[regexp {RMS residual ([0-9.]+) mm} $residual -> rms] && $rms < 0.3} \
    "the fit's residual is small ($residual)"
snapshots point-fit
lumora widget [widget "Mark pairs:"] check 0
lumora slice Red offset [lindex $target 2]
lumora update
set calibration [calibrationShown $model]
check {[dict get $calibration hardware] eq $model} "the Calibrate page shows $model"
spend 1100
lumora widget [widget "Save calibration"] file [file join $out calibration]
lumora update
set saved [file join $out calibration.xml]
check {[file exists $saved]} "the calibration is saved as $saved"
set channel [open $saved]
set lines [read $channel]
close $channel
foreach line {{HardwareIndex="1"} {TableAtScanner="200"} {TableAtOverlay="700"}
              {PatientAtScanner="-90"} {PointCalibrationLeaveOneOut=}} {
    check {[string first $line $lines] >= 0} "the saved calibration holds $line"
}

# --- Plan: the target, then the skin entry, in the Red view -----------------------------------
press "Next >"
check {[shown "2/4. Plan"]} "the wizard shows the Plan step"
clickAt $target
clickAt $skinEntry
set depth [value "Insertion depth (in mm):   "]
set planned [distance $target $skinEntry]
check {[near $depth $planned 0.5]} "the plan's depth $depth mm, $planned mm between the points"
check {[string is double -strict [value "Insertion angle (in degrees)"]]} "an insertion angle"
spend 1100
snapshots plan

# --- Insert: the tracked needle follows the path; the slice moves through it ------------------
press "Next >"
check {[shown "3/4. Insert"]} "the wizard shows the Insert step"
lumora widget [widget "Load registration"] file [file join $data tracker.cfg]
lumora update
check {[shown "Config file read correctly"]} "the tracker set-up is read"
# The simulated needle comes in along a path 2 mm beside the plan and stops 70 % of the way, with
# a little noise; the simulator goes whatever happens, or the host would wait for it on exit.
set simEntry [lreplace $skinEntry 0 0 [expr {[lindex $skinEntry 0] + 2}]]
set simTarget [lreplace $target 0 0 [expr {[lindex $target 0] + 2}]]
set simulator [file join [file dirname [info nameofexecutable]] acuvane-tracker-sim]
set sim [open |[list $simulator --port 0 --config [file join $data tracker.cfg] \
    --entry {*}$simEntry --target {*}$simTarget --rate 30 --noise 0.2 --hold 0.7] r]
try {
    gets $sim listening
    check {[string match "listening on 127.0.0.1:*" $listening]} "the simulator listens ($listening)"
    set address [lindex [split $listening " "] end]
    check {[trackerStatus] eq "Not connected"} "not connected yet ([trackerStatus])"
    lumora widget [widget "Tracker address:"] type $address
    lumora widget [widget "Connect to tracker:"] check 1
    check {[waitFor {[trackerStatus] eq "Connected to $address"} 5000]} \
        "connected ([trackerStatus])"
    set log [file join $out tracking.dat]
    file delete $log
    lumora widget [widget "Log file"] file $log
    # Tracking QA of the needle held still: 30 Hz, nothing missing, the noise it was given, no
    # drift, a short delay to the overlay; its record beside the log.
    foreach old [glob -nocomplain -directory $out tracking-qa-*.txt] { file delete $old }
    press "Tracking QA"
    check {[waitFor {[regexp {^Tracking QA (Pass|Attention):} [qaText]]} 15000]} \
        "the tracking QA finishes ([qaText])"
    set qa [qaText]
    set figures {: ([0-9.]+) Hz, ([0-9]+) missing, SD ([0-9.]+)/([0-9.]+)/([0-9.]+) mm, }
    append figures {RMS [0-9.]+ mm, drift ([0-9.]+) mm/min, delay ([0-9]+) ms}
    check {[regexp $figures $qa -> rate missing sdR sdA sdS drift delay]} "the QA's figures ($qa)"
    check {[near $rate 30 0.5] && $missing == 0} "30 Hz and no frame missing ($qa)"
    check {[near $sdR 0.2 0.05] && [near $sdA 0.2 0.05] && [near $sdS 0.2 0.05]} \
        "the jitter is the simulator's noise ($qa)"
    check {$drift < 1.0 && $delay < 100} "no drift, a short delay ($qa)"
    set records [glob -nocomplain -directory $out tracking-qa-*.txt]
    check {[llength $records] == 1} "the QA record beside the log ($records)"
    # The breath-hold gate where the reference body is now: the patient is in it.
    press "Set gate"
    lumora widget [widget "Start logging"] check 1
    spend 1500
    # The tip, 70 % of the way in, as the three entries show it.
    set tipShown [lmap entry [entriesBeside "Needle tip position: "] { $entry get }]
    set tipExpected [lmap a $simEntry b $simTarget { expr {$a + 0.7 * ($b - $a)} }]
    check {[distance $tipShown $tipExpected] < 1.5} "the tip entries ($tipShown, $tipExpected expected)"
    set insert [overlayFacts [snapshots insert]]
    check {[dict get $insert red] > 3} "the tracked tip on the overlay"
    check {[dict get $insert cyan] > 10} "the tracked needle line on the overlay"
    lumora widget [widget "Start logging"] check 0
    lumora widget [widget "Connect to tracker:"] check 0
    check {[trackerStatus] eq "Not connected"} "disconnected ([trackerStatus])"
} finally {
    exec kill [pid $sim]
    catch {close $sim}
}
# The log: a version line and a header naming the columns, then for each pose taken the seconds,
# the tip's R, A, S, the time stamp, the needle's and the reference's poses (12 numbers each)
# and the breath-hold gate's displacement and state.
set fd [open $log]
set lines [split [string trim [read $fd]] \n]
close $fd
check {[llength $lines] > 20} "the tracking log holds a line per pose ([llength $lines] lines)"
set last [lindex $lines end]
check {[llength $last] == 31 && [distance [lrange $last 1 3] $tipExpected] < 1.5} \
    "the log's last pose is the tip ($last)"
check {[lindex $last 29] < 0.01 && [lindex $last 30] == 1} \
    "the reference body still where the gate was set: in the gate ($last)"
check {[dict get $insert green] > 150} "depth marks with their labels"
check {[dict get $insert yellowTop] > 100} "the table position along the top"
check {[dict get $insert yellow] - [dict get $insert yellowTop] > 50} "the path's length text"
check {[dict get $insert whiteUpper] > 20} "the path in the image"
check {[dict get $insert black]} "black outside the image"
# The path runs in the patient's right half: "R" must be on the path's side and "L" on the
# other. The labels are told apart by their ink: an R has more than an L.
lassign [boxCentre $insert] centreX
set pathSide [expr {[dict get $insert whiteUpperX] < $centreX ? "Left" : "Right"}]
set otherSide [expr {$pathSide eq "Left" ? "Right" : "Left"}]
set inkR [dict get $insert orange$pathSide]
set inkL [dict get $insert orange$otherSide]
check {$inkL > 20 && $inkR > 1.3 * $inkL} "R on the path's side, L opposite ($inkR, $inkL)"
# Moving the slice off the path takes the guidance away; the labels stay.
foreach offset {-93 -91.5 -88.5 -87} {
    lumora slice Red offset $offset
    lumora update
    set off [overlayFacts [lumora snapshot overlay [file join $out slice-$offset-overlay.png]]]
    check {[dict get $off green] == 0} "no depth marks on slice $offset, away from the path"
    check {[dict get $off orange$pathSide] > 20} "the side labels stay on slice $offset"
}
lumora slice Red offset [lindex $target 2]
lumora update
check {[dict get [overlayFacts [snapshots path]] green] > 150} "the guidance is back on the path"
spend 1100

# --- Validate: the actual entry and tip on the validation phantom -----------------------------
# The validation scan, taken with the needle in; the workphase button shows it in the views.
lumora select "Validation volume" $validation
press "Validate"
check {[shown "4/4. Validate"]} "the wizard shows the Validate step"
check {[value "Validation volume"] eq "validation.nrrd"} "the validation selector shows it"
lumora slice Red offset [lindex $needleTip 2]
lumora update
# The needle, halfway in, is white in the Red view (soft tissue is dark grey, about 46): the
# view shows the validation scan.
set halfway [lmap a $skinEntry b $needleTip { expr {($a + $b) / 2.0} }]
lassign [lumora slice Red pixel {*}$halfway] x y
set red [image create photo -file [lumora snapshot Red [file join $out validation-red.png]]]
# View pixels count from the bottom, picture rows from the top.
lassign [$red get $x [expr {[image height $red] - 1 - $y}]] grey
image delete $red
check {$grey >= 150} "the needle is white in the Red view (grey $grey at $x, $y)"
clickAt $skinEntry
clickAt $needleTip
set entryError [value "Error in entry point (mm):"]
set targetError [value "Error in target point (mm):"]
set tipError [distance $target $needleTip]
check {[near $entryError 0 0.5]} "the entry error ($entryError mm): the needle entered as planned"
check {[near $targetError $tipError 0.5]} "the target error ($targetError mm, $tipError expected)"
check {[near [value "Insertion depth (in mm):"] [distance $skinEntry $needleTip] 0.5]} \
    "the achieved depth"
set depthError [value "Error in insertion depth (mm):"]
check {[near $depthError [expr {[distance $skinEntry $needleTip] - $planned}] 0.5]} \
    "the depth error ($depthError mm): the needle stopped short"
check {abs([value "Error in-plane angle(degrees):"]) < 2} "the needle went in along the plan"
# The split: the tip on the planned line, short of the target by the depth error.
check {[near [value "Lateral error (mm):"] 0 0.5]} "the lateral error: the tip is on the line"
check {[near [value "Error along the path (mm):"] $depthError 0.5]} \
    "the error along the path ([value "Error along the path (mm):"] mm): as the depth error"
check {[value "3D angle error (degrees):"] < 2} "the 3D angle: along the plan"
# A click on the shaft after the tip: the straight phantom needle has no bend.
check {[value "Needle bend (mm, shaft clicks):"] eq ""} "no bend before a shaft click"
clickAt $halfway
check {[near [value "Needle bend (mm, shaft clicks):"] 0 0.5]} "a straight needle does not bend"
foreach phase {calibration planning insertion} {
    set spent [value "Time spent on $phase (minutes, seconds):"]
    check {[regexp {^\d\d:\d\d$} $spent] && $spent ne "00:00"} "the time spent on $phase ($spent)"
}
snapshots validate

# --- Save the experiment; a host started afresh loads it and shows the same -------------------
# The timer stopped first, so that the times saved are the times shown.
press "Timer"
spend 1100
dict set calibration times [timerRow]
lumora widget [widget "Save experiment"] file [file join $out experiment]
lumora update
set experiment [file join $out experiment.xml]
check {[file exists $experiment]} "the experiment is saved as $experiment"
check {[timerRow] eq [dict get $calibration times]} "the stopped timer stands still"
set fresh [exec [info nameofexecutable] --script [file join [file dirname [info script]] \
    load-experiment.tcl] $experiment 2>@ stderr]
# The last line the fresh host prints is what its panel shows.
set freshShown [lindex [split [string trim $fresh] \n] end]
dict for {what shownHere} $calibration {
    check {[dict exists $freshShown $what] && [dict get $freshShown $what] eq $shownHere} \
        "the fresh panel shows $what as \"$shownHere\" ($freshShown)"
}
puts "procedure done: planned depth $depth mm; entry error $entryError mm, target error\
    $targetError mm; pictures in $out"
