#!/bin/bash
# Usage: scripts/run-editor.sh EDITOR [arguments...]
# Starts the editor as `make run` does and gives make a status it reads
# right: the editor's normal end (status 1, whether by File > Exit, the
# close box or SIGTERM) and a hand-over to an editor already running are
# success; anything else fails, with one line saying what happened.
set -u
editor=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Standard error is shown as it comes and kept, to tell a hand-over from a
# failed start (both end with -1). The copy ignores the terminal's interrupt
# and hang-up, so it outlives the editor's own orderly end on them.
{
  "$editor" "$@" 2>&1 1>&3 3>&- | (trap '' INT HUP; exec tee "$log" >&2)
  status=${PIPESTATUS[0]}
} 3>&1
case $status in
  0 | 1) exit 0 ;;
  255)
    if grep -qx "tarsel-editor: an editor is already running; it took this start's command line" "$log"; then
      exit 0
    fi
    echo "make run: the editor did not start (exit status 255, that is -1)" >&2 ;;
  *)
    if [ "$status" -gt 128 ]; then
      echo "make run: the editor was ended by signal $((status - 128)) (exit status $status)" >&2
    else
      echo "make run: the editor ended with exit status $status" >&2
    fi ;;
esac
exit "$status"
