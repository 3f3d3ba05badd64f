#!/usr/bin/env bash
# Runs one golden case: a folder with `cmd` (a command line, run by bash in
# the case folder with $TARSEL, $PROBE, $RULEC and a fresh $TMPDIR), an
# optional `input` for standard input, and the expected `stdout`, `stderr`
# (empty when absent), `status` (0 when absent) and, when the command writes
# one, `outfile` (compared with $TMPDIR/out).
#   tests/run_golden.sh CASE_DIR BIN_DIR
# Exit status: 0 when the case passes, 1 when it does not, 2 on a usage error
# or a CASE_DIR that cannot be entered.
set -u
usage() {
  echo "run_golden.sh: $*" >&2
  echo "usage: tests/run_golden.sh CASE_DIR BIN_DIR" >&2
  exit 2
}
[ $# = 2 ] || usage "takes two arguments, CASE_DIR and BIN_DIR, not $#"
[ -n "$1" ] || usage "an empty CASE_DIR name"
[ -n "$2" ] || usage "an empty BIN_DIR name"
case_dir=$1
bin_dir=$2
export TARSEL="$bin_dir/tarsel"
export PROBE="$bin_dir/tests/scan_probe"
export RULEC="$bin_dir/rulec"
TMPDIR=$(mktemp -d)
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
cd "$case_dir" || exit 2
input=/dev/null
[ -f input ] && input=input
bash -c "$(cat cmd)" <"$input" >"$TMPDIR/.stdout" 2>"$TMPDIR/.stderr"
status=$?
fail=0
want_status=0
[ -f status ] && want_status=$(cat status)
if [ "$status" != "$want_status" ]; then
  echo "exit status $status, expected $want_status"
  fail=1
fi
compare() {  # expected-file actual-file label
  local want=$1 got=$2 label=$3
  if [ -f "$want" ]; then
    cmp -s "$want" "$got" || { echo "$label differs:"; diff -a "$want" "$got" | head -40; fail=1; }
  elif [ -s "$got" ]; then
    echo "$label should be empty, got:"; head -c 2000 "$got"; echo; fail=1
  fi
}
compare stdout "$TMPDIR/.stdout" stdout
compare stderr "$TMPDIR/.stderr" stderr
if [ -f outfile ]; then
  compare outfile "$TMPDIR/out" "output file"
fi
exit $fail
