#!/bin/sh
# install-deps.sh against a stand-in apt-get (and id, so it runs as "root"
# for any user): it waits while the package lock is held elsewhere, then
# installs; any other failure ends it at once, with apt's words.
set -eu
script="$(cd "$(dirname "$0")/.." && pwd)/install-deps.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/apt-get" <<'FAKE'
#!/bin/sh
echo "$*" >>"$FAKE_APT_LOG"
if [ -e "$FAKE_APT_LOCK" ]; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
case "$*" in *install*) [ -z "${FAKE_APT_INSTALL_ERROR:-}" ] || { echo "$FAKE_APT_INSTALL_ERROR" >&2; exit 100; } ;; esac
exit 0
FAKE
printf '#!/bin/sh\necho 0\n' >"$work/bin/id"
chmod +x "$work/bin/apt-get" "$work/bin/id"
export PATH="$work/bin:$PATH" FAKE_APT_LOG="$work/apt.log" FAKE_APT_LOCK="$work/locked"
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

# Nothing missing: apt is not asked at all.
: >"$FAKE_APT_LOG"
check "asks apt nothing when nothing is missing" "$script" dpkg
check "leaves apt alone" [ ! -s "$FAKE_APT_LOG" ]

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
