#!/usr/bin/env bash
# The profile ~/.KVX7300Edit as users' desktops leave it: edited by hand
# while the editor runs, with a line of an empty key, full of random bytes,
# a folder or a named pipe in its place.
# The editor's own executable starts without any dialog of wx's and without
# any failed check of wx's in its log, ends from the File menu through the X
# server, and leaves the home folder holding nothing new; a profile that
# cannot be written is reported once, in the log.
# Usage: damaged_profile_test.sh KVX7300EDIT (under xvfb-run).
set -euo pipefail
EDITOR=$1
# shellcheck source=tests/ui/program_test_lib.sh
source "$(dirname "$0")/program_test_lib.sh"

HOME_DIR="$WORK/home"
RUN="$WORK/run"
PROFILE="$HOME_DIR/.KVX7300Edit"

# The names of the editor's windows that are on the screen.
shown_windows() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$APP" 2>/dev/null); do
    xdotool getwindowname "$w" 2>/dev/null || true
  done
}
# Runs the editor on the profile as it stands, from another folder, and
# ends it from the File menu once its main window is the only window shown;
# a second argument is a command run while the window is up.
run_editor() {
  local what=$1 while_up=${2:-} names=
  (cd "$RUN" && exec env HOME="$HOME_DIR" XDG_DATA_HOME="$WORK/share" LANG=C.UTF-8 "$EDITOR") \
    >"$WORK/editor.log" 2>&1 &
  APP=$!
  for _ in $(seq 200); do
    names=$(shown_windows)
    [ "$names" = "Untitled - Orvel Edit" ] && break
    kill -0 "$APP" 2>/dev/null || fail "$what: the editor ended at its start"
    sleep 0.1
  done
  [ "$names" = "Untitled - Orvel Edit" ] ||
    fail "$what: the windows shown are '$(echo "$names" | tr '\n' '|')', not the main window alone"
  # The window must stay alone: a message from wx's log would come at idle.
  sleep 1
  names=$(shown_windows)
  [ "$names" = "Untitled - Orvel Edit" ] || fail "$what: then '$(echo "$names" | tr '\n' '|')' came up"
  if [ -n "$while_up" ]; then $while_up; fi
  local w
  w=$(xdotool search --onlyvisible --pid "$APP" | head -n 1)
  eval "$(xdotool getwindowgeometry --shell "$w")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  sleep 0.3
  quit_by_keys "$what"
  # wx's checks go to the log instead of a dialog: none may have failed.
  if grep -q 'wx check failed' "$WORK/editor.log"; then fail "$what: a check of wx's failed"; fi
}
fresh_home() {
  rm -rf "$HOME_DIR" "$RUN" "$WORK/share"
  mkdir -p "$HOME_DIR" "$RUN"
}
only_profile_left() {
  local left
  left=$(ls -A "$HOME_DIR")
  [ "$left" = ".KVX7300Edit" ] || fail "$1: the home folder holds $(echo "$left" | tr '\n' ' ')"
}

# Edited by hand while the editor runs: the exit writes the recent-file
# list's keys and keeps every line of the user's.
fresh_home
printf '; my adapter\n[Ports]\nCOM1=/dev/ttyS0\n' >"$PROFILE"
HAND_TEXT=$'; my adapter\n[Ports]\nCOM1=/dev/ttyUSB0\nCOM2=/dev/ttyACM0\n[Mine]\nnote = kept'
hand_edit() { printf '%s\n' "$HAND_TEXT" >"$PROFILE"; }
run_editor "a profile edited while the editor runs" hand_edit
only_profile_left "a profile edited while the editor runs"
[ "$(head -n 6 "$PROFILE")" = "$HAND_TEXT" ] || fail "the hand edit was not kept: $(cat "$PROFILE")"
grep -qx 'file1=' "$PROFILE" || fail "the recent-file list was not written at the exit: $(cat "$PROFILE")"

# A line with an empty key among the recent files.
fresh_home
printf '[Recent File List]\n=x\nfile1=/nowhere/a.qcf\n' >"$PROFILE"
run_editor "a profile with an empty key"
only_profile_left "a profile with an empty key"
grep -qx 'file1=/nowhere/a.qcf' "$PROFILE" || fail "the readable entry of the profile was lost"

# Random bytes, the same ones every run, with line ends among them.
fresh_home
LC_ALL=C awk 'BEGIN { srand(32); for (i = 0; i < 4096; ++i) printf "%c", (rand() < 0.03 ? 10 : int(rand() * 256)) }' \
  </dev/null >"$PROFILE"
[ "$(wc -c <"$PROFILE")" -ge 4000 ] || fail "the random profile was not written"
run_editor "a profile of random bytes"
only_profile_left "a profile of random bytes"

# A folder where the profile should be: nothing piles up beside it, and the
# failed write is told once.
fresh_home
mkdir "$PROFILE"
for run in 1 2; do
  run_editor "a folder as the profile"
  only_profile_left "a folder as the profile (run $run)"
  [ -z "$(ls -A "$PROFILE")" ] || fail "something was written into the folder"
  reports=$(grep -c 'profile' "$WORK/editor.log" || true)
  [ "$reports" -eq 1 ] || fail "the failed write was reported $reports times, not once"
done
# A named pipe where the profile should be: no read of it waits for a
# writer, the window comes, the pipe stays, and the failed write is told once.
fresh_home
mkfifo "$PROFILE"
run_editor "a named pipe as the profile"
only_profile_left "a named pipe as the profile"
[ -p "$PROFILE" ] || fail "the named pipe was replaced"
reports=$(grep -c 'profile' "$WORK/editor.log" || true)
[ "$reports" -eq 1 ] || fail "the failed write to the pipe was reported $reports times, not once"
echo "every damaged profile started and ended cleanly"
