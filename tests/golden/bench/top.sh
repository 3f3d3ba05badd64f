# Sourced by the cmd of each bench case (from the case's folder): a copy of
# the repository's top in $TMPDIR/top/repo, where bench/run and
# scripts/configure are links to the real ones and bench/corpus/ holds the
# corpus files as empty stand-ins, with stubs on PATH that log their calls
# to $log: cmake, apt-get, and xz, whose output XZ_GIVES chooses ("words":
# 2,000 lines of five words for the seven-bit corpus, 1,600 for the UTF-8
# one); and nproc, which says 2. The shell is left in the copy's top, with
# run() and time_stub() at hand.
top=$TMPDIR/top
log=$TMPDIR/log
mkdir -p "$top/repo/bench/corpus" "$top/repo/scripts" "$TMPDIR/bin"
ln -s "$PWD/../../../../bench/run" "$top/repo/bench/run"
ln -s "$PWD/../../../../scripts/configure" "$top/repo/scripts/configure"
printf '#!/bin/sh\necho 2\n' > "$TMPDIR/bin/nproc"
: > "$top/repo/bench/corpus/bench.7bit.txt.xz"
: > "$top/repo/bench/corpus/bench.utf8.txt.xz"
for stub in cmake apt-get; do
  printf '#!/bin/sh\necho "%s $*" >> "%s"\n' "$stub" "$log" > "$TMPDIR/bin/$stub"
done
cat > "$TMPDIR/bin/xz" <<STUB
#!/bin/sh
echo "xz \$*" >> "$log"
case \$XZ_GIVES in
  nothing) ;;
  blanks) printf ' \t\n\n' ;;
  failure) echo casa; exit 1 ;;
  text) echo casa ;;
  words) yes 'el perro de la casa' | head -n "\$(case \$2 in *7bit*) echo 2000 ;; *) echo 1600 ;; esac)" ;;
esac
STUB
chmod +x "$TMPDIR"/bin/*
export PATH=$TMPDIR/bin:$PATH
cd "$top/repo" || exit 2

# time_stub: a GNU time stand-in, which BENCH_TIME names. "-o FILE -f FORMAT
# CMD...": it runs CMD, logs it to $TMPDIR/timed by its program and first
# argument ("empty" for a run over empty input), then writes "%e %M %U %S" to
# FILE: the next of the elapsed times and peaks that $TMPDIR/runs lists for
# CMD (the case writes it: a bash array `runs` of "SECONDS:PEAK_KB ..." by
# key), user time the elapsed time, system time 0.01.
time_stub() {
  cat > "$TMPDIR/bin/time" <<STUB
#!/usr/bin/env bash
while [ \$# -gt 0 ]; do case \$1 in -o) o=\$2; shift 2 ;; -f) shift 2 ;; *) break ;; esac; done
"\$@"
status=\$?
key="\${1##*/} \$2"
[ "\$2 \$3" != "-i /dev/null" ] || key=empty
echo "\$key" >> "$TMPDIR/timed"
declare -A runs
. "$TMPDIR/runs"
read -ra list <<< "\${runs[\$key]:-}"
n=\$(grep -cxF "\$key" "$TMPDIR/timed")
run=\${list[n - 1]:-0.01:1000}
echo "\${run%:*} \${run#*:} \${run%:*} 0.01" > "\$o"
exit \$status
STUB
  chmod +x "$TMPDIR/bin/time"
  export BENCH_TIME=$TMPDIR/bin/time
}

run() {  # ARGS...: one run of bench/run, its output, and what it left
  local shown=""
  [ $# = 0 ] || shown=$(printf ' %q' "$@")
  echo "== bench/run$shown${XZ_GIVES:+ (xz gives $XZ_GIVES)}${BENCH_RUNS:+ (BENCH_RUNS=$BENCH_RUNS)}"
  bench/run "$@"
  echo "status $?"
  [ ! -f "$log" ] || { cat "$log"; rm "$log"; }
  find build -type f 2>/dev/null | sort
}
