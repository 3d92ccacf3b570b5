#!/usr/bin/env bash
# The program as installed: `cmake --install` into a DESTDIR, then run from there, from a
# folder of its own, against a data root without an installation, in a real X server
# (Xvfb) driven by keys as a user drives it: the first start sets up the demo installation,
# the start screen comes, Esc ends the program. Nothing installed may name the source or
# the build tree.
#     installed_run.sh <source dir> <build dir>
set -euo pipefail
src=$(realpath "$1")
build=$(realpath "$2")
work=$(mktemp -d /tmp/qor-installed.XXXXXX)
xvfb=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FEHLER: $*" >&2; exit 1; }

DESTDIR="$work/inst" cmake --install "$build" --prefix /usr --strip >/dev/null
bin="$work/inst/usr/bin"
[ -x "$bin/anlagenerfassung" ] && [ -x "$bin/anlagen-setup" ] || fail "programs not installed"

# Nothing installed names the source or the build tree.
if grep -rlaF -e "$src" -e "$build" "$work/inst"; then fail "the files above name $src or $build"; fi

# The set-up tool from the installed tree, started in a folder of its own.
mkdir -p "$work/cwd" "$work/data"
(cd "$work/cwd" && QOR_DATA="$work/data" "$bin/anlagen-setup" >/dev/null) || fail "anlagen-setup failed"
[ -f "$work/data/c/qor/geraete.dbf" ] || fail "anlagen-setup made no device table"
[ -z "$(ls -A "$work/cwd")" ] || fail "anlagen-setup wrote into the current folder"

# The program's command line: --help says it, anything but --laufwerke is refused (no
# display needed for either).
"$bin/anlagenerfassung" --help | grep -q "Aufruf: anlagenerfassung \[--laufwerke\]" || fail "--help"
status=0
"$bin/anlagenerfassung" --laufwerk 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "an unknown option gave exit code $status"

# The program in an X server of its own, on a display number the server chooses.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
until [ -s "$work/display" ] && grep -q . "$work/display"; do kill -0 "$xvfb" || fail "Xvfb did not start"; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
until xdpyinfo >/dev/null 2>&1; do kill -0 "$xvfb" || fail "Xvfb did not start"; sleep 0.1; done

fresh="$work/fresh"  # a data root without an installation, not there yet
(cd "$work/cwd" && QOR_DATA="$fresh" QT_QPA_PLATFORM=xcb exec "$bin/anlagenerfassung") >"$work/app.log" 2>&1 &
app=$!

# Waits for a visible window whose title holds the text and gives it the keys.
keys_to() {
  local title=$1
  shift
  local id=""
  until id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | tail -1) && [ -n "$id" ]; do
    kill -0 "$app" 2>/dev/null || fail "the program ended early: $(cat "$work/app.log")"
    sleep 0.1
  done
  xdotool windowfocus --sync "$id"
  xdotool key --delay 50 "$@"
}

# The first start: nothing made yet; the second way is the demo installation.
keys_to "Erster Start" Tab Return
until [ -f "$fresh/c/qor/geraete.dbf" ]; do kill -0 "$app" || fail "ended: $(cat "$work/app.log")"; sleep 0.1; done
keys_to "Erster Start" Return  # the box that says what was made
keys_to "QOR Service - Anlagenerfassung" Escape  # the start screen
status=0
wait "$app" || status=$?
app=""
[ "$status" -eq 0 ] || fail "exit code $status: $(cat "$work/app.log")"
[ -z "$(ls -A "$work/cwd")" ] || fail "the program wrote into the current folder"
made=$(cd "$fresh" && find . -type f | sort | tr '\n' ' ')
expected="./c/qor/exkdobjekt.dbf ./c/qor/exkdobjekt.dbt ./c/qor/exkdobjekt.ntx ./c/qor/geraete.dbf ./c/qor/geraete.ntx ./c/qor/whelp.dbf ./c/qor/whelp.ntx "
[ "$made" = "$expected" ] || fail "the data root holds: $made"
echo "installed program: first start, demo installation, start screen, end: ok"
