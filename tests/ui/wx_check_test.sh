#!/usr/bin/env bash
# A wx check that fails while the editor runs (tripped on purpose by a
# preloaded library, TRIP_LIBRARY, at SIGUSR1): no dialog of wx's comes up,
# the failure is one line in the log, and the editor goes on: it still ends
# from the File menu through the X server.
# Usage: wx_check_test.sh KVX7300EDIT TRIP_LIBRARY (under xvfb-run).
set -euo pipefail
EDITOR=$1
TRIP=$2
# shellcheck source=tests/ui/program_test_lib.sh
source "$(dirname "$0")/program_test_lib.sh"

shown_windows() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$APP" 2>/dev/null); do
    xdotool getwindowname "$w" 2>/dev/null || true
  done
}
only_main_window() { [ "$(shown_windows)" = "Untitled - Orvel Edit" ]; }
wait_until() {  # wait_until WHAT COMMAND...: up to 20 s
  local what=$1
  shift
  for _ in $(seq 200); do
    "$@" && return 0
    kill -0 "$APP" 2>/dev/null || fail "the editor ended while waiting for $what"
    sleep 0.1
  done
  fail "no $what; the windows shown: '$(shown_windows | tr '\n' '|')'"
}
check_lines() { grep -c 'wx check failed' "$WORK/editor.log" || true; }
# Read again at every look: the line comes once the main loop has taken the
# signal, a moment after it was sent.
check_logged() { [ "$(check_lines)" -ge 1 ]; }

mkdir -p "$WORK/home"
# A sanitizer's runtime may stand after the preloaded library.
(cd "$WORK" && exec env HOME="$WORK/home" XDG_DATA_HOME="$WORK/share" LD_PRELOAD="$TRIP" \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$EDITOR") >"$WORK/editor.log" 2>&1 &
APP=$!
wait_until "main window alone" only_main_window
kill -USR1 "$APP"
wait_until "line of the failed check in the log" check_logged
# A dialog of wx's would come up at once; the main window stays alone.
sleep 1.5
only_main_window || fail "after the failed check the windows shown are '$(shown_windows | tr '\n' '|')'"
[ "$(check_lines)" -eq 1 ] || fail "the failed check was logged $(check_lines) times, not once"
grep -q 'wx check failed.*tripped on purpose by the test' "$WORK/editor.log" ||
  fail "the log's line does not carry the check's message"
w=$(xdotool search --onlyvisible --pid "$APP" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$w")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
sleep 0.3
quit_by_keys "after the failed check"
echo "the failed wx check went to the log, and the editor went on"
