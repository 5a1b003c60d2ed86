#!/usr/bin/env bash
# Installs what is missing, builds the editor and writes the sample database.
set -euo pipefail
KVX_ROOT=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/common.sh
source "$KVX_ROOT/scripts/common.sh"

install_missing_packages
configure_and_build "$KVX_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
mkdir -p "$KVX_ROOT/sample"
"$KVX_ROOT/build/tools/make_sample_db" "$KVX_ROOT/sample/sample.qcf"
echo
echo "The main window is not built yet: the sample database is at sample/sample.qcf."
