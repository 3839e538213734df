#!/bin/sh
# Installs the Debian packages named on the command line that are missing.
# As root it runs apt-get; otherwise it prints the command and fails.
# While another package manager holds apt's lock (a fresh machine's automatic
# updates do at boot) it says so and waits, up to LOCK_WAIT_SECONDS in all.
set -eu
LOCK_WAIT_SECONDS=300
LOCK_RETRY_SECONDS=5

missing=""
for p in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages:$missing" >&2
  echo "Run: sudo apt-get install -y$missing" >&2
  exit 1
fi

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
# One budget for update and install together, as the README promises.
waited=0
# apt-get with its arguments, tried again while the lock is held elsewhere.
# Its words are read, so it speaks English: under C, gettext ignores LANGUAGE too.
apt_get() {
  while :; do
    status=0
    LC_ALL=C apt-get "$@" 2>"$errors" || status=$?
    if [ "$status" -eq 0 ] || ! grep -q "Could not get lock" "$errors" || [ "$waited" -ge "$LOCK_WAIT_SECONDS" ]; then
      cat "$errors" >&2
      return "$status"
    fi
    if [ "$waited" -eq 0 ]; then
      echo "install-deps: another package manager holds apt's lock; waiting up to $LOCK_WAIT_SECONDS s for it to finish" >&2
      sed -n 's/^E: \(Could not get lock.*\)/install-deps: \1/p' "$errors" >&2
    fi
    sleep "$LOCK_RETRY_SECONDS"
    waited=$((waited + LOCK_RETRY_SECONDS))
  done
}

export DEBIAN_FRONTEND=noninteractive
apt_get update -qq
apt_get install -y -qq --no-install-recommends $missing
