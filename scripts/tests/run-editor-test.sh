#!/bin/bash
# run-editor.sh, started by make as `make run` does, against a stand-in
# editor that ends as the editor does: on a stop it writes its closing lines
# and ends with 1. Every stop, wherever it is sent, must end the stand-in in
# order, with its last lines shown and nothing of the run left behind.
set -u
wrapper="$(cd "$(dirname "$0")/.." && pwd)/run-editor.sh"
work=$(mktemp -d)
groups=""
cleanup() {
  for g in $groups; do kill -KILL -- "-$g" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
passed=0
failed=0
not() { ! "$@"; }
check() {  # what, condition...
  local what=$1
  shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $what" >&2; fi
}

# Like the editor, it takes SIGINT and SIGHUP only where they are not ignored
# when it starts; SIGTERM it always takes.
editor="$work/stand-in-editor"
cat >"$editor" <<'STANDIN'
#!/bin/bash
case ${STANDIN_MODE:-stop} in
  handover)
    echo "tarsel-editor: an editor is already running; it took this start's command line" >&2
    exit 255 ;;
  refused)
    echo "tarsel-editor: an editor is already running but did not take this start's command line" >&2
    exit 255 ;;
  loud)
    head -c "$STANDIN_BYTES" /dev/zero | tr '\0' 'x' >&2
    echo "left in TMPDIR: [$(ls -A "$TMPDIR" 2>&1)]"
    exit 1 ;;
esac
closing() {
  trap '' TERM INT HUP
  for i in $(seq 1 2000); do echo "closing line $i" >&2; done
  echo "closing done" >&2
  kill "$pause" 2>/dev/null
  wait "$pause"
  exit 1
}
trap closing TERM INT HUP
sleep infinity &
pause=$!
echo "$$ $PPID" >"$STANDIN_READY"
wait "$pause"
STANDIN
chmod +x "$editor"
# The recipe has the real one's shape: make runs the script itself, no shell.
printf 'run:\n\t@%s %s\n' "$wrapper" "$editor" >"$work/Makefile"
mkfifo "$work/ready"
export STANDIN_READY="$work/ready"

# Whether any process of group g is alive (a zombie is not).
group_alive() {
  local stat rest
  for stat in /proc/[0-9]*/stat; do
    read -r rest <"$stat" 2>/dev/null || continue
    rest=${rest##*) }
    set -- $rest
    [ "$1" != Z ] && [ "$3" = "$g" ] && return 0
  done
  return 1
}

closing_shown() {
  [ "$(grep -c '^closing line' "$work/err")" -eq 2000 ] && grep -qx "closing done" "$work/err"
}

# make run in a session of its own, with the stops at their defaults as in a
# terminal; then the stop, sent where the case says.
for sig in TERM INT HUP; do
  for target in make wrapper group; do
    case_name="SIG$sig to $target"
    failed_before=$failed
    # The test's own shell would report make's death by a signal: not ours to show.
    exec 4>&2 2>/dev/null
    env --default-signal=TERM,INT,HUP setsid make -s -C "$work" run >"$work/out" 2>"$work/err" &
    g=$!
    groups="$groups $g"
    if ! read -r -t 60 standin wrapper_pid <>"$work/ready"; then
      exec 2>&4 4>&-
      check "$case_name: the stand-in started" false
      continue
    fi
    case $target in
      make) kill "-$sig" "$g" ;;
      wrapper) kill "-$sig" "$wrapper_pid" ;;
      group) kill "-$sig" -- "-$g" ;;
    esac
    # A deadline only to report a run that never ends, not to pass.
    tries=0
    while kill -0 "$g" 2>/dev/null && [ "$tries" -lt 600 ]; do sleep 0.1; tries=$((tries + 1)); done
    make_ended=0
    kill -0 "$g" 2>/dev/null || make_ended=1
    kill -KILL "$g" 2>/dev/null
    wait "$g"
    make_status=$?
    exec 2>&4 4>&-
    check "$case_name: make ended" [ "$make_ended" -eq 1 ]
    check "$case_name: the stand-in ended" [ ! -d "/proc/$standin" ]
    check "$case_name: its closing lines are all shown" closing_shown
    check "$case_name: it ended in order (status 1)" not grep -q "^make run:" "$work/err"
    check "$case_name: nothing of the run is left" not group_alive
    if [ "$target" = group ] && [ "$sig" = INT ]; then
      check "Ctrl+C: make ends with 130" [ "$make_status" -eq 130 ]
      check "Ctrl+C: the editor's last line is the last word" [ "$(tail -n 1 "$work/err")" = "closing done" ]
    fi
    if [ "$failed" -ne "$failed_before" ]; then
      echo "--- $case_name: make ended with $make_status; its standard error ends:" >&2
      tail -n 3 "$work/err" >&2
    fi
    kill -KILL -- "-$g" 2>/dev/null
  done
done

# The verdicts without make: each status as make is to read it, and the line.
run() {  # expected status, expected last line ("" for none), environment..., --, command...
  local want=$1 line=$2 status=0
  shift 2
  local envs=()
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  env "${envs[@]}" "$wrapper" "$@" >"$work/out" 2>"$work/err" || status=$?
  check "$* (${envs[*]}): status $want" [ "$status" -eq "$want" ]
  if [ -n "$line" ]; then
    check "$* (${envs[*]}): says \"$line\"" [ "$(tail -n 1 "$work/err")" = "$line" ]
  else
    check "$* (${envs[*]}): adds nothing" not grep -q "^make run:" "$work/err"
  fi
}
run 0 "" STANDIN_MODE=handover TMPDIR=/nonexistent -- "$editor"
run 255 "make run: the editor did not start (exit status 255, that is -1)" STANDIN_MODE=refused -- "$editor"
run 127 "make run: $work/missing could not be run (exit status 127); it never started" -- "$work/missing"
touch "$work/not-a-program"
run 126 "make run: $work/not-a-program could not be run (exit status 126); it never started" -- "$work/not-a-program"

# A loud editor: all of it shown, none of it kept.
mkdir "$work/tmp"
run 0 "" STANDIN_MODE=loud STANDIN_BYTES=20000000 TMPDIR="$work/tmp" -- "$editor"
check "a loud editor: every byte shown" [ "$(wc -c <"$work/err")" -eq 20000000 ]
check "a loud editor: nothing kept in TMPDIR" grep -qx "left in TMPDIR: \[\]" "$work/out"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
