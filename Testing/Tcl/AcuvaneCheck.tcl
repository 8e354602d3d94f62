# The one check of the script tests, sourced by each:
#   check CONDITION MESSAGE      fails with "check failed: MESSAGE" unless the expression
#                                CONDITION, evaluated in the caller, is true;
#   check WHAT GOT EXPECTED      fails with "WHAT: got "GOT", expected "EXPECTED"" unless the two
#                                texts are equal.
proc check {args} {
    switch [llength $args] {
        2 {
            lassign $args condition message
            if {![uplevel 1 [list expr $condition]]} { error "check failed: $message" }
        }
        3 {
            lassign $args what got expected
            if {$got ne $expected} { error "$what: got \"$got\", expected \"$expected\"" }
        }
        default {
            error "usage: check CONDITION MESSAGE, or check WHAT GOT EXPECTED"
        }
    }
}
