#!/usr/bin/env bash
# Runs a command on the X display in DISPLAY under a window manager that
# frames windows with a 24-pixel title bar but takes their places and sizes
# as they ask (tests/ui/fake_desktop --frames): nothing keeps a window on the
# screen but the program itself.
#   with_framing_wm.sh FAKE_DESKTOP COMMAND [ARGS...]
set -uo pipefail
: "${DISPLAY:?with_framing_wm.sh needs an X display}"
desktop=$1
shift
out=$(mktemp)
"$desktop" --frames 24 >"$out" &
wm=$!
for _ in $(seq 1 200); do
  grep -q ready "$out" && break
  if ! kill -0 "$wm" 2>/dev/null; then
    echo "the framing window manager did not start" >&2
    rm -f "$out"
    exit 1
  fi
  sleep 0.05
done
rm -f "$out"
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit "$status"
