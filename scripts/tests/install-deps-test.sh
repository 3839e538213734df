#!/bin/sh
# install-deps.sh against a stand-in apt-get (and id, so it runs as "root"
# for any user): it waits while the package lock is held elsewhere, whatever
# the user's language, within one budget for the whole run, then installs;
# any other failure ends it at once, with apt's words.
set -eu
script="$(cd "$(dirname "$0")/.." && pwd)/install-deps.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# The lock is held while $FAKE_APT_LOCK exists, and for the first
# FAKE_APT_UPDATE_HELD updates and FAKE_APT_INSTALL_HELD installs ("forever": all).
# It answers in German as gettext would: unless the locale is C, LANGUAGE wins.
cat >"$work/bin/apt-get" <<'FAKE'
#!/bin/sh
echo "$*" >>"$FAKE_APT_LOG"
tries=$(grep -c "^$1" "$FAKE_APT_LOG")
case $1 in update) held=${FAKE_APT_UPDATE_HELD:-0} ;; *) held=${FAKE_APT_INSTALL_HELD:-0} ;; esac
if [ -e "$FAKE_APT_LOCK" ] || [ "$held" = forever ] || [ "$tries" -le "$held" ]; then
  locale=${LC_ALL:-${LC_MESSAGES:-${LANG:-}}}
  case $locale in "" | C | C.* | POSIX) language=C ;; *) language=${LANGUAGE:-$locale} ;; esac
  case $language in
    de*) echo "E: Sperre /var/lib/apt/lists/lock konnte nicht erhalten werden. Sie wird von Prozess 4242 (apt-get) gehalten." >&2 ;;
    *) echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2 ;;
  esac
  exit 100
fi
case "$*" in *install*) [ -z "${FAKE_APT_INSTALL_ERROR:-}" ] || { echo "$FAKE_APT_INSTALL_ERROR" >&2; exit 100; } ;; esac
exit 0
FAKE
printf '#!/bin/sh\necho 0\n' >"$work/bin/id"
chmod +x "$work/bin/apt-get" "$work/bin/id"
# A sleep that notes the seconds asked and returns at once, for the script only.
mkdir "$work/nap"
printf '#!/bin/sh\necho "$1" >>"$FAKE_SLEEP_LOG"\n' >"$work/nap/sleep"
chmod +x "$work/nap/sleep"
export PATH="$work/bin:$PATH" FAKE_APT_LOG="$work/apt.log" FAKE_APT_LOCK="$work/locked" FAKE_SLEEP_LOG="$work/sleep.log"
slept() { awk '{ s += $1 } END { print s + 0 }' "$FAKE_SLEEP_LOG"; }
passed=0
failed=0
check() {  # what, condition...
  what=$1
  shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $what" >&2; fi
}
package=tarsel-no-such-package

# The lock is held at first: a word that it waits, then update and install once it is free.
touch "$FAKE_APT_LOCK"
"$script" "$package" 2>"$work/err" &
pid=$!
tries=0
until grep -q "waiting" "$work/err"; do
  tries=$((tries + 1))
  [ "$tries" -lt 600 ] || { echo "FAILED: no word that it waits" >&2; kill "$pid" 2>/dev/null; exit 1; }
  sleep 0.1
done
rm "$FAKE_APT_LOCK"
status=0
wait "$pid" || status=$?
check "ends well once the lock is free" [ "$status" -eq 0 ]
check "names who holds the lock" grep -q "install-deps: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242" "$work/err"
check "says it waits once" [ "$(grep -c waiting "$work/err")" -eq 1 ]
check "updates, then installs the missing package" \
  [ "$(tail -n 2 "$FAKE_APT_LOG")" = "update -qq
install -y -qq --no-install-recommends $package" ]

# Any other failure: at once, in apt's words, without waiting.
: >"$FAKE_APT_LOG"
status=0
FAKE_APT_INSTALL_ERROR="E: Unable to locate package $package" "$script" "$package" 2>"$work/err" || status=$?
check "fails with apt's status" [ "$status" -eq 100 ]
check "shows apt's words" grep -qx "E: Unable to locate package $package" "$work/err"
check "does not wait" [ "$(grep -c waiting "$work/err")" -eq 0 ]
check "tries once" [ "$(grep -c install "$FAKE_APT_LOG")" -eq 1 ]

# A user who reads German: apt's words are read in English all the same, so it waits.
: >"$FAKE_APT_LOG"
status=0
(
  unset LC_ALL LC_MESSAGES
  FAKE_APT_UPDATE_HELD=2 LANG=de_DE.UTF-8 LANGUAGE=de PATH="$work/nap:$PATH" "$script" "$package"
) 2>"$work/err" || status=$?
check "waits in German too" [ "$(grep -c waiting "$work/err")" -eq 1 ]
check "names who holds the lock in German too" grep -q "install-deps: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242" "$work/err"
check "ends well once the lock is free in German too" [ "$status" -eq 0 ]
check "updates until the lock is free, then installs" \
  [ "$(cat "$FAKE_APT_LOG")" = "update -qq
update -qq
update -qq
install -y -qq --no-install-recommends $package" ]

# Held through part of update and all of install: five minutes of waiting in all, not per step.
: >"$FAKE_APT_LOG"
: >"$FAKE_SLEEP_LOG"
status=0
FAKE_APT_UPDATE_HELD=3 FAKE_APT_INSTALL_HELD=forever PATH="$work/nap:$PATH" "$script" "$package" 2>"$work/err" || status=$?
check "waits no more than five minutes in all" [ "$(slept)" -le 300 ]
check "spends the budget before giving up" [ "$(slept)" -ge 295 ]
check "tries install again while the budget lasts" [ "$(grep -c install "$FAKE_APT_LOG")" -gt 1 ]
check "says it waits once in the whole run" [ "$(grep -c waiting "$work/err")" -eq 1 ]
check "fails with apt's status once the budget is spent" [ "$status" -eq 100 ]
check "ends with apt's words" \
  [ "$(tail -n 1 "$work/err")" = "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" ]

# Nothing missing: apt is not asked at all.
: >"$FAKE_APT_LOG"
check "asks apt nothing when nothing is missing" "$script" dpkg
check "leaves apt alone" [ ! -s "$FAKE_APT_LOG" ]

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
