#!/usr/bin/env bash
# Installs what is missing, builds the editor, writes the sample database and
# starts the editor on it. Without a display (no DISPLAY or WAYLAND_DISPLAY)
# the editor runs on a virtual one (xvfb-run) until it is closed.
set -euo pipefail
KVX_ROOT=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/common.sh
source "$KVX_ROOT/scripts/common.sh"

install_missing_packages
configure_and_build "$KVX_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
mkdir -p "$KVX_ROOT/sample"
"$KVX_ROOT/build/tools/make_sample_db" "$KVX_ROOT/sample/sample.qcf"

EDITOR=("$KVX_ROOT/build/ui/kvx7300edit" "$KVX_ROOT/sample/sample.qcf")
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "${EDITOR[@]}"
fi
echo "No display: starting the editor on a virtual X display (xvfb-run)."
exec xvfb-run -a "${EDITOR[@]}"
