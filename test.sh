#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: once as
# built normally and once with AddressSanitizer and UndefinedBehaviorSanitizer;
# the link tests run a third time under ThreadSanitizer.
set -euo pipefail
KVX_ROOT=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/common.sh
source "$KVX_ROOT/scripts/common.sh"

install_missing_packages

# Any sanitizer report ends the test process with a failure.
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_suite() {
  local dir=$1
  shift
  echo "=== build: $dir"
  configure_and_build "$dir" "$@"
  echo "=== tests: $dir"
  (cd "$dir" && ctest --output-on-failure --timeout 300 -j "$(nproc)") || {
    "$KVX_ROOT/scripts/failure_summary.sh" "$dir"
    return 1
  }
}

run_suite "$KVX_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite "$KVX_ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DKVX_SANITIZE=ON -DKVX_BUILD_BENCH=OFF
# Third build: the link tests, which run worker threads, under ThreadSanitizer.
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
echo "=== build: $KVX_ROOT/build-tsan"
cmake -S "$KVX_ROOT" -B "$KVX_ROOT/build-tsan" -DKVX_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DKVX_TSAN=ON \
  -DKVX_BUILD_BENCH=OFF -DKVX_BUILD_UI=OFF
cmake --build "$KVX_ROOT/build-tsan" -j "$(nproc)" --target link_tests
echo "=== tests: $KVX_ROOT/build-tsan (link tests)"
(cd "$KVX_ROOT/build-tsan" && ctest --output-on-failure --timeout 300 -j "$(nproc)" -L link) || {
  "$KVX_ROOT/scripts/failure_summary.sh" "$KVX_ROOT/build-tsan"
  exit 1
}
echo "=== all tests passed in all builds"
