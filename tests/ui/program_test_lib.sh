# Shared by the window tests that drive the editor's own executable from a
# shell script: a work folder that goes, with the editor, when the script
# ends; a failure that shows the editor's log where the script keeps one
# ($WORK/editor.log); and File > Exit from the keyboard.
# shellcheck shell=bash
WORK=$(mktemp -d)
APP=
cleanup() {
  [ -n "$APP" ] && kill "$APP" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$WORK/editor.log" ] && sed 's/^/  editor: /' "$WORK/editor.log" >&2
  exit 1
}
# quit_by_keys [WHAT]: F10 opens the File menu, Up wraps round to its last
# item, Exit, and Return chooses it; the editor must then end of itself.
quit_by_keys() {
  local what=${1:+$1: }
  xdotool key F10
  sleep 0.3
  xdotool key Up
  sleep 0.2
  xdotool key Return
  for _ in $(seq 100); do
    if ! kill -0 "$APP" 2>/dev/null; then
      wait "$APP" || fail "${what}the editor ended with status $?"
      APP=
      return 0
    fi
    sleep 0.1
  done
  fail "${what}File > Exit did not end the editor"
}
