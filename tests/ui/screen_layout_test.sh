#!/usr/bin/env bash
# The main window's first place on a desktop without a window manager, as
# the program itself chooses it: a 1024x600 screen with a 40-pixel panel
# along its top. The work area below the panel is lower than the window's
# first size: the window fills its height and lies within it, below the
# panel.
# Usage: screen_layout_test.sh KVX7300EDIT FAKE_DESKTOP
#   (under xvfb-run -s "-screen 0 1024x600x24").
set -euo pipefail
EDITOR=$1
FAKE_DESKTOP=$2
# shellcheck source=tests/ui/program_test_lib.sh
source "$(dirname "$0")/program_test_lib.sh"
DESKTOP=
trap 'cleanup; [ -n "$DESKTOP" ] && kill "$DESKTOP" 2>/dev/null || true' EXIT

read -r SCREEN_W SCREEN_H < <(xdotool getdisplaygeometry)
[ "$SCREEN_W" -eq 1024 ] && [ "$SCREEN_H" -eq 600 ] ||
  fail "the X screen is ${SCREEN_W}x${SCREEN_H}; run as: xvfb-run -s '-screen 0 1024x600x24' $0 KVX7300EDIT FAKE_DESKTOP"
PANEL=40
"$FAKE_DESKTOP" --panel $PANEL >"$WORK/desktop.out" 2>"$WORK/desktop.log" &
DESKTOP=$!
for _ in $(seq 100); do
  grep -q ready "$WORK/desktop.out" 2>/dev/null && break
  kill -0 "$DESKTOP" 2>/dev/null || fail "the fake desktop did not start: $(cat "$WORK/desktop.log")"
  sleep 0.1
done
grep -q ready "$WORK/desktop.out" || fail "the fake desktop did not come up"

main_window() { xdotool search --onlyvisible --pid "$APP" --name 'Orvel Edit' 2>/dev/null | head -n 1 || true; }
mkdir -p "$WORK/home"
(cd "$WORK" && exec env HOME="$WORK/home" XDG_DATA_HOME="$WORK/share" "$EDITOR") >"$WORK/editor.log" 2>&1 &
APP=$!
w=
for _ in $(seq 200); do
  w=$(main_window)
  [ -n "$w" ] && break
  kill -0 "$APP" 2>/dev/null || fail "the editor ended at its start"
  sleep 0.1
done
[ -n "$w" ] || fail "no main window"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$w")"
[ "$Y" -ge $PANEL ] && [ $((Y + HEIGHT)) -le "$SCREEN_H" ] && [ "$X" -ge 0 ] && [ $((X + WIDTH)) -le "$SCREEN_W" ] ||
  fail "the window lies at ${X},${Y} (${WIDTH}x${HEIGHT}), not within the work area below the ${PANEL}-pixel panel"
[ "$HEIGHT" -eq $((SCREEN_H - PANEL)) ] || fail "the window is ${HEIGHT} pixels high, not the work area's $((SCREEN_H - PANEL))"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
sleep 0.3
quit_by_keys
echo "the window lay within the work area below the panel"
