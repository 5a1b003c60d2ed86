#!/usr/bin/env bash
# Runs a command on the X display in DISPLAY under the openbox window
# manager, as users run the editor: openbox starts first, the command once
# openbox has taken the display, and openbox ends with the command.
#   with_openbox.sh COMMAND [ARGS...]
set -uo pipefail
: "${DISPLAY:?with_openbox.sh needs an X display}"
ready=$(mktemp)
rm -f "$ready"
# --startup runs once openbox manages the screen.
openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 &
wm=$!
for _ in $(seq 1 200); do
  [ -e "$ready" ] && break
  if ! kill -0 "$wm" 2>/dev/null; then
    echo "openbox did not start" >&2
    exit 1
  fi
  sleep 0.05
done
if [ ! -e "$ready" ]; then
  echo "openbox did not come up" >&2
  kill "$wm" 2>/dev/null
  exit 1
fi
rm -f "$ready"
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit "$status"
