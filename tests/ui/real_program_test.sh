#!/usr/bin/env bash
# The editor's own executable driven through the X server as a user drives
# it: started on a database from the command line, it shows its window
# without having loaded a GL driver, Ctrl+S writes the database, and
# File > Exit from the keyboard ends the program.
# Usage: real_program_test.sh KVX7300EDIT MAKE_SAMPLE_DB (under xvfb-run).
set -euo pipefail
EDITOR=$1
MAKE_DB=$2
# shellcheck source=tests/ui/program_test_lib.sh
source "$(dirname "$0")/program_test_lib.sh"

"$MAKE_DB" "$WORK/db.qcf" >/dev/null
cd "$WORK"
# Started as a user starts it, with no GDK_GL of their own.
env -u GDK_GL HOME="$WORK" XDG_DATA_HOME="$WORK/share" "$EDITOR" "$WORK/db.qcf" &
APP=$!
window=$(timeout 20 xdotool search --sync --name '^db\.qcf - Orvel Edit$' | head -n 1) ||
  fail "no window titled 'db.qcf - Orvel Edit'"

# GTK was asked not to probe OpenGL, so no GL driver came into the process.
if grep -qE 'libGLX_mesa|_dri\.so' "/proc/$APP/maps"; then
  fail "a GL driver was loaded: $(grep -oE '[^/ ]*(libGLX_mesa|_dri\.so)[^ ]*' "/proc/$APP/maps" | sort -u | tr '\n' ' ')"
fi

# Over the window the keys reach it (no window manager runs here).
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
sleep 0.3

save() {
  : >"$WORK/db.qcf"
  xdotool key ctrl+s
  for _ in $(seq 100); do
    [ -s "$WORK/db.qcf" ] && return 0
    sleep 0.05
  done
  fail "Ctrl+S wrote nothing"
}
save
cp "$WORK/db.qcf" "$WORK/first.qcf"
save
cmp -s "$WORK/db.qcf" "$WORK/first.qcf" || fail "a second Ctrl+S wrote other bytes"

quit_by_keys
[ -s "$WORK/KVX7300Edit.cfg" ] || fail "no settings file written at the end"
echo "the program saved and ended as asked"
