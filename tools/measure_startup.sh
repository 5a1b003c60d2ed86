#!/usr/bin/env bash
# Measures the editor's start on a full database: from starting the program
# to its main window standing on the (virtual) screen, five times. Needs a
# build in build/ with the benchmark program, Xvfb and xwininfo.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
WORK=$(mktemp -d)
XVFB_PID=
cleanup() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

"$BUILD/bench/kvx_ui_bench" --write-full-database "$WORK/full.qcf"
DISPLAY_NUMBER=97
while [ -e "/tmp/.X${DISPLAY_NUMBER}-lock" ]; do DISPLAY_NUMBER=$((DISPLAY_NUMBER + 1)); done
Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x800x24 >/dev/null 2>&1 &
XVFB_PID=$!
export DISPLAY=":$DISPLAY_NUMBER"
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done

cd "$WORK"
# Fonts are cached once, as in a user's home after the first start.
HOME="$WORK" fc-cache >/dev/null 2>&1 || true
# Milliseconds from starting a program until a window with the title stands
# on the screen; the program is ended afterwards.
time_to_window() {
  local title=$1
  shift
  local start end app
  start=$(date +%s%N)
  HOME="$WORK" XDG_DATA_HOME="$WORK/share" "$@" &
  app=$!
  until xwininfo -root -tree 2>/dev/null | grep -qF "\"$title\""; do
    if ! kill -0 "$app" 2>/dev/null; then
      echo "$1 ended before its window appeared" >&2
      exit 1
    fi
    sleep 0.005
  done
  end=$(date +%s%N)
  kill "$app"
  wait "$app" 2>/dev/null || true
  echo $(((end - start) / 1000000))
}

# The editor and a bare wx frame, alternately, so both meet the same load.
editor_total=0
bare_total=0
for run in 1 2 3 4 5; do
  editor=$(time_to_window "full.qcf - Orvel Edit" "$BUILD/ui/kvx7300edit" "$WORK/full.qcf")
  bare=$(time_to_window "bare frame" "$BUILD/ui/bare_wx_frame" "bare frame")
  echo "run $run: editor $editor ms, bare wx frame $bare ms"
  editor_total=$((editor_total + editor))
  bare_total=$((bare_total + bare))
done
echo "mean: editor $((editor_total / 5)) ms, bare wx frame $((bare_total / 5)) ms," \
  "ratio $(awk "BEGIN { printf \"%.2f\", $editor_total / $bare_total }")"
