#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs both at once, each with two
# worker processes, for SECONDS (default 1800) of wall time:
#   fuzz/run_fuzzers.sh [SECONDS]
# The corpora grow in build-fuzz/corpus-load and build-fuzz/corpus-ops
# (seeded from fuzz/corpus); an input that breaks a rule is written to
# build-fuzz/crash-* and the libFuzzer logs end with the final figures.
set -euo pipefail
KVX_ROOT=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/common.sh
source "$KVX_ROOT/scripts/common.sh"
install_missing_packages clang-14 libclang-rt-14-dev

seconds=${1:-1800}
out="$KVX_ROOT/build-fuzz"
cmake -S "$KVX_ROOT" -B "$out" -DCMAKE_CXX_COMPILER=clang++-14 -DKVX_FUZZ=ON \
  -DKVX_BUILD_UI=OFF -DKVX_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$out" -j "$(nproc)" --target load_fuzzer ops_fuzzer

mkdir -p "$out/corpus-load" "$out/corpus-ops"
cd "$out"
# A database file of the largest layout is 196624 bytes.
fuzz/load_fuzzer -fork=2 -max_total_time="$seconds" -max_len=196640 -timeout=60 \
  -print_final_stats=1 -artifact_prefix="$out/crash-load-" \
  corpus-load "$KVX_ROOT/fuzz/corpus/load" >load.log 2>&1 &
load=$!
# An operation takes a few bytes and the database a few hundred: 4096 bytes
# let a sequence grow to a hundred and more steps, a second database among
# them. A forked job runs half a minute, too briefly for libFuzzer's slow
# growth of the length it tries, so the whole length is open from the start.
fuzz/ops_fuzzer -fork=2 -max_total_time="$seconds" -max_len=4096 -len_control=0 -timeout=60 \
  -print_final_stats=1 -artifact_prefix="$out/crash-ops-" \
  corpus-ops "$KVX_ROOT/fuzz/corpus/ops" >ops.log 2>&1 &
ops=$!
status=0
wait "$load" || status=1
wait "$ops" || status=1
tail -n 1 load.log ops.log
exit "$status"
