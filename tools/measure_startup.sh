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
for run in 1 2 3 4 5; do
  start=$(date +%s%N)
  HOME="$WORK" XDG_DATA_HOME="$WORK/share" "$BUILD/ui/kvx7300edit" "$WORK/full.qcf" &
  app=$!
  until xwininfo -root -tree 2>/dev/null | grep -q '"full.qcf - Orvel Edit"'; do sleep 0.005; done
  end=$(date +%s%N)
  echo "run $run: $(((end - start) / 1000000)) ms to the window"
  kill "$app"
  wait "$app" 2>/dev/null || true
done
