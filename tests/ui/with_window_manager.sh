#!/usr/bin/env bash
# Runs a command on the X display in DISPLAY under a window manager, as users
# run the editor: the window manager starts first, the command once it has
# taken the display (it names itself on the root window, as EWMH asks), and
# the window manager ends with the command.
#   with_window_manager.sh openbox|i3|icewm COMMAND [ARGS...]
# Each starts with a configuration of its own in a temporary folder, never
# the user's: i3 with no bar and no first-start wizard, and with the focus
# only on clicks (as openbox and icewm give it), so that where the pointer
# rests decides nothing.
set -uo pipefail
: "${DISPLAY:?with_window_manager.sh needs an X display}"
if [ $# -lt 2 ]; then
  echo "usage: with_window_manager.sh openbox|i3|icewm COMMAND [ARGS...]" >&2
  exit 2
fi
name=$1
shift
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
case "$name" in
  openbox) wm=(openbox --sm-disable) ;;
  i3)
    printf '%s\n' "focus_follows_mouse no" "focus_on_window_activation focus" >"$config/config"
    wm=(i3 -c "$config/config")
    ;;
  icewm)
    export ICEWM_PRIVCFG=$config
    wm=(icewm)
    ;;
  *)
    echo "with_window_manager.sh: no such window manager: $name" >&2
    exit 2
    ;;
esac
# The root names the window manager's check window, which lives as long as
# the window manager does.
managed() {
  local id
  id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  [ -n "$id" ] && xprop -id "$id" _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1
}
if managed; then
  echo "with_window_manager.sh: a window manager already runs on $DISPLAY" >&2
  exit 1
fi
"${wm[@]}" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 1 200); do
  managed && break
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "$name did not start" >&2
    exit 1
  fi
  sleep 0.05
done
if ! managed; then
  echo "$name did not come up" >&2
  kill "$pid" 2>/dev/null
  exit 1
fi
"$@"
status=$?
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit "$status"
