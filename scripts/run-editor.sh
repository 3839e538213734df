#!/bin/bash
# Usage: scripts/run-editor.sh EDITOR [arguments...]
# Starts the editor as `make run` does and gives make a status it reads
# right: the editor's normal end (status 1, whether by File > Exit, the
# close box or SIGTERM) and a hand-over to an editor already running are
# success; anything else fails, with one line saying what happened.
#
# Every stop (SIGTERM, SIGINT, SIGHUP) reaches the editor as SIGTERM, the
# one it always takes: started in the background it ignores SIGINT, and the
# stop may have gone to make alone, which does not pass SIGINT or SIGHUP on.
set -u
editor=$1
shift
handover="tarsel-editor: an editor is already running; it took this start's command line"

pid=""
stopped=""
stop() {
  stopped=1
  if [ -n "$pid" ]; then kill -TERM "$pid" 2>/dev/null; fi
}
trap stop TERM INT HUP

# make waits for the editor on SIGINT and SIGHUP without passing them on; it
# shows taking a stop only by giving up its handler for it. What it handles is
# read before the editor starts, so a stop that comes at once is not missed.
read_caught() {  # pid: sets caught to the mask of SIGHUP, SIGINT and SIGTERM it handles
  local key value
  while read -r key value; do
    if [ "$key" = SigCgt: ]; then
      caught=$((0x$value & 0x4003))
      return 0
    fi
  done <"/proc/$1/status"
  return 1
} 2>/dev/null
watcher=""
if [ -n "${MAKELEVEL:-}" ] && read_caught "$PPID" && [ "$caught" -ne 0 ]; then
  (
    make_pid=$PPID
    at_start=$caught
    # A pipe that neither has data nor ends: a pause without a child process.
    exec {tick}<> <(:)
    while ! read -r -t 0.5 -u "$tick"; do
      read_caught "$make_pid" || exit 0
      if [ $((caught & at_start)) -ne "$at_start" ]; then
        kill -TERM $$
        exit 0
      fi
    done
  ) &
  watcher=$!
fi

# Standard error shows as it comes; a hand-over and a failed start both end
# with -1, so the copy tells them apart by the one line, kept nowhere else.
# It ignores every stop and ends when the editor's standard error closes, so
# the editor's last lines are never cut; when showing them fails (the
# terminal has gone) it still reads them all, so the editor never gets SIGPIPE.
coproc SHOWN {
  trap '' TERM INT HUP
  echo ready
  tee -p >(exec awk -v line="$handover" '$0 == line { seen = 1 } END { exit !seen }') >&2
  wait $!
}
shown_pid=$SHOWN_PID
# bash closes a coprocess's own descriptors in every child, so the editor's
# standard error is a copy, and the editor keeps no other.
shown_in=${SHOWN[1]}
shown_out=${SHOWN[0]}
# The editor starts once the copy ignores the stops.
read -r _ <&"$shown_out"
exec {to_shown}>&"$shown_in" {shown_in}>&- {shown_out}<&-
# Standard input stays the terminal's, not the /dev/null a background job gets.
"$editor" "$@" <&0 2>&"$to_shown" {to_shown}>&- &
pid=$!
exec {to_shown}>&-
if [ -n "$stopped" ]; then kill -TERM "$pid" 2>/dev/null; fi

# A stop's trap cuts a wait short; bash keeps a child's status for the last one.
wait_for() {  # pid: sets status to how it ended
  while kill -0 "$1" 2>/dev/null; do wait "$1"; done
  wait "$1"
  status=$?
}
wait_for "$pid"
editor_status=$status
if [ -n "$watcher" ]; then
  kill "$watcher" 2>/dev/null
  wait_for "$watcher"
fi
wait_for "$shown_pid"
seen=$status
status=$editor_status

case $status in
  0 | 1) exit 0 ;;
  255)
    if [ "$seen" -eq 0 ]; then exit 0; fi
    echo "make run: the editor did not start (exit status 255, that is -1)" >&2 ;;
  126 | 127)
    echo "make run: $editor could not be run (exit status $status); it never started" >&2 ;;
  *)
    if [ "$status" -gt 128 ]; then
      echo "make run: the editor was ended by signal $((status - 128)) (exit status $status)" >&2
    else
      echo "make run: the editor ended with exit status $status" >&2
    fi ;;
esac
exit "$status"
