#!/usr/bin/env bash
# Writes docs/main_window.png: the main window on the sample database, drawn
# on a virtual X display (Xvfb). Needs a build in build/ (./run.sh makes one).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
cmake --build "$BUILD" --target window_screenshot make_sample_db
mkdir -p "$ROOT/sample" "$ROOT/docs"
"$BUILD/tools/make_sample_db" "$ROOT/sample/sample.qcf" >/dev/null
# The association files go to a throw-away data directory.
XDG_DATA_HOME=$(mktemp -d) xvfb-run -a -s "-screen 0 1280x800x24" \
  "$BUILD/ui/window_screenshot" "$ROOT/docs/main_window.png" "$ROOT/sample/sample.qcf"
echo "wrote docs/main_window.png"
