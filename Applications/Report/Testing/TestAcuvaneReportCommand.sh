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
    "Wrote $data/accuracy-report.csv and $data/accuracy-report.png"; do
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
echo "acuvane-report: all checks passed"
