#!/bin/sh
# Runs a build tree's tests N times and counts how often each test failed, to
# find the ones that fail only now and then. Not part of `make test`.
#   scripts/repeat-tests.sh [--load CPUS:BUSY] BUILD_DIR N [ctest arguments...]
#   e.g. scripts/repeat-tests.sh build/tsan 100 -j 6 -L threaded
#        scripts/repeat-tests.sh --load 6,7:6 build/asan 3 -R 'Editor(EndToEnd|Window)Test'
# --load runs each ctest pinned to the cores CPUS (as taskset takes them)
# beside BUSY endless loops pinned there too, as on a busy machine; the loops
# end with the script.
# Each run is one ctest under a private Xvfb, as `make test` runs it. A failed
# GoogleTest case counts under its program and its name; a program that failed
# without naming one (a crash, a sanitizer's report, a timeout) counts under
# its program and how it ended. The logs of the runs that failed are kept in
# a folder named at the end. Exits non-zero when anything failed.
set -eu
usage() {
  echo "usage: $0 [--load CPUS:BUSY] BUILD_DIR N [ctest arguments...]" >&2
  exit 2
}
cpus=""
busy=0
if [ "${1:-}" = "--load" ]; then
  [ $# -ge 2 ] || usage
  cpus=${2%%:*}
  busy=${2#*:}
  shift 2
  if [ -z "$cpus" ] || [ "$busy" = "$cpus" ] || ! [ "$busy" -ge 0 ] 2>/dev/null; then usage; fi
  command -v taskset >/dev/null || { echo "repeat-tests: --load needs taskset" >&2; exit 2; }
fi
if [ $# -lt 2 ] || ! [ "$2" -gt 0 ] 2>/dev/null; then
  usage
fi
build=$1
runs=$2
shift 2
if [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "repeat-tests: $build holds no configured build" >&2
  exit 2
fi
scripts=$(cd "$(dirname "$0")" && pwd)
logs=$(mktemp -d "${TMPDIR:-/tmp}/repeat-tests.XXXXXX")
failures="$logs/failures"
: >"$failures"
# As `make test` runs the ThreadSanitizer tree.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"

# The busy loops of --load, ended however the script ends.
loops=""
stop_loops() {
  for pid in $loops; do kill "$pid" 2>/dev/null || true; done
}
trap stop_loops EXIT
trap 'exit 130' INT TERM
pin=""
if [ -n "$cpus" ]; then
  i=0
  while [ "$i" -lt "$busy" ]; do
    taskset -c "$cpus" sh -c 'while :; do :; done' &
    loops="$loops $!"
    i=$((i + 1))
  done
  pin="taskset -c $cpus"
fi

# Names each failure of one run once: "program: Suite.Case", or
# "program (how it ended)" when the program named no failed case.
failed_tests() {
  awk '
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
      program = $0
      sub(/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /, "", program)
      sub(/ .*/, "", program)
      next
    }
    /^\[  FAILED  \] / && !/ listed below:$/ {
      name = substr($0, 14)
      sub(/ \([0-9]+ ms\)$/, "", name)
      sub(/, where .*/, "", name)
      if (!((program, name) in seen)) { seen[program, name] = 1; cases[program] = cases[program] "\n" program ": " name }
      next
    }
    /^The following tests FAILED:/ { summary = 1; next }
    summary && /^[ \t]+[0-9]+ - / {
      line = $0
      sub(/^[ \t]+[0-9]+ - /, "", line)
      program = line; sub(/ .*/, "", program)
      how = line; sub(/^[^ ]* \(/, "", how); sub(/\)[^)]*$/, "", how)
      if (program in cases) print substr(cases[program], 2)
      else print program " (" how ")"
    }
  ' "$1"
}

for run in $(seq 1 "$runs"); do
  log="$logs/run-$run.log"
  status=0
  (cd "$build" && $pin "$scripts/with-xvfb.sh" ctest --output-on-failure "$@") >"$log" 2>&1 || status=$?
  names=$(failed_tests "$log")
  if [ "$status" -ne 0 ] && [ -z "$names" ]; then
    names="ctest (exit $status)"
  fi
  if [ -z "$names" ]; then
    rm -f "$log"
    echo "run $run/$runs: passed"
  else
    printf '%s\n' "$names" >>"$failures"
    echo "run $run/$runs: failed: $(printf '%s\n' "$names" | paste -sd ';' | sed 's/;/; /g')"
  fi
done

echo
if [ ! -s "$failures" ]; then
  echo "all $runs runs passed"
  rm -rf "$logs"
  exit 0
fi
echo "failures in $runs runs (logs of the failed runs in $logs):"
sort "$failures" | uniq -c | sort -k1,1nr -k2 | awk -v runs="$runs" '{ n = $1; sub(/^ *[0-9]+ /, ""); printf "%6s  %s\n", n "/" runs, $0 }'
exit 1
