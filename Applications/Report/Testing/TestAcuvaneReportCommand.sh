#!/bin/sh
# acuvane-report as a researcher runs it: on the sample files the phantom generator writes, on a
# folder that is not there and without a folder.
#   TestAcuvaneReportCommand.sh ACUVANE_REPORT ACUVANE_PHANTOM WORK_FOLDER
set -u
report=$1 phantom=$2 work=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$work" && mkdir -p "$work" || fail "cannot make $work"

data="$work/sample data"
"$phantom" "$data" >/dev/null || fail "the phantom generator failed"
said=$("$report" "$data" 2>"$work/stderr") || fail "the report failed: $(cat "$work/stderr")"
for line in "Accuracy report of 1 experiment in $data" \
    "  calibration.xml: it has no PlanEntryPoint entry" \
    "Wrote $data/accuracy-report.csv, $data/accuracy-summary.csv and $data/accuracy-report.png"; do
  printf '%s\n' "$said" | grep -qxF -- "$line" || fail "no line \"$line\" in: $said"
done
[ "$(wc -l <"$data/accuracy-report.csv")" -eq 2 ] || fail "the CSV is not a header and one row"
head -n 2 "$data/accuracy-report.csv" | tail -n 1 | grep -q '^"experiment.xml",' ||
  fail "the row is not the sample experiment's"
[ "$(head -c 4 "$data/accuracy-report.png" | tail -c 3)" = "PNG" ] || fail "the figure is no PNG"

status=0
"$report" "$work/missing" >"$work/stdout" 2>"$work/stderr" || status=$?
[ $status -eq 1 ] || fail "a missing folder exits with $status, not 1"
grep -qxF "acuvane-report: Cannot read the folder $work/missing: No such file or directory" \
  "$work/stderr" || fail "a missing folder says: $(cat "$work/stderr")"
[ ! -s "$work/stdout" ] || fail "a failure prints on standard output"

status=0
"$report" >/dev/null 2>"$work/stderr" || status=$?
[ $status -eq 2 ] && grep -q "^usage: acuvane-report DIR" "$work/stderr" ||
  fail "without a folder: status $status, $(cat "$work/stderr")"
"$report" --help | grep -q "^usage: acuvane-report DIR" || fail "--help gives no usage"

# Grouped: the sample has no condition, so it groups as "unspecified"; its target error (2 mm)
# is a hit at 2.5 mm.
said=$("$report" "$data" --group-by condition --tolerance 2.5 2>"$work/stderr") ||
  fail "the grouped report failed: $(cat "$work/stderr")"
printf '%s\n' "$said" | grep -q '^  unspecified: 1 experiment; target error median 2.00 .*; hit 1/1 (100 %)$' ||
  fail "no grouped line in: $said"
grep -q '^Condition,measure,n,mean,sd,median,q1,q3,min,max,tolerance_mm,hits,hit_n$' \
  "$data/accuracy-summary.csv" || fail "the summary's header: $(head -n 1 "$data/accuracy-summary.csv")"
for bad in "--group-by Colour" "--tolerance -1" "--tolerance 2mm" "--pair-by" "--colour x"; do
  status=0
  # shellcheck disable=SC2086
  "$report" "$data" $bad >"$work/stdout" 2>"$work/stderr" || status=$?
  [ $status -ne 0 ] && [ -s "$work/stderr" ] && [ ! -s "$work/stdout" ] ||
    fail "\"$bad\": status $status, $(cat "$work/stderr")"
done
echo "acuvane-report: all checks passed"
