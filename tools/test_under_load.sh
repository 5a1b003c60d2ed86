#!/usr/bin/env bash
# Runs tests of a build while busy processes keep every processor occupied,
# several times in a row, and reports each run's result and time. A test that
# measures time must hold on such a machine: this is how to see that it does.
#
#   tools/test_under_load.sh [options] [-- extra ctest arguments]
#
#   -b DIR   the build to test (default: build)
#   -p N     busy processes per processor (default: 4)
#   -j N     ctest jobs (default: twice the processors)
#   -L RE    run only the tests with a label matching RE (e.g. link)
#   -R RE    run only the tests whose names match RE (e.g. ui_tests)
#   -r N     runs in a row (default: 3)
#   -t SEC   ctest's time limit per test (default: 600)
#
# Exits 0 when every run passed. The busy processes are ended when the script
# ends, however it ends; should the script itself be killed outright, each of
# them notices within a fraction of a second that the script is gone and ends.
set -euo pipefail

build=build
per_cpu=4
cpus=$(nproc)
jobs=$((2 * cpus))
runs=3
limit=600
filter=()

usage() {
  sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0" >&2
  exit 2
}

while getopts "b:p:j:L:R:r:t:h" opt; do
  case $opt in
    b) build=$OPTARG ;;
    p) per_cpu=$OPTARG ;;
    j) jobs=$OPTARG ;;
    L) filter+=(-L "$OPTARG") ;;
    R) filter+=(-R "$OPTARG") ;;
    r) runs=$OPTARG ;;
    t) limit=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ "${1:-}" = "--" ] && shift

for n in "$per_cpu" "$jobs" "$runs" "$limit"; do
  [[ $n =~ ^[0-9]+$ ]] || usage
done
[ -f "$build/CTestTestfile.cmake" ] || { echo "no tests in $build (build it first)" >&2; exit 2; }

busy=()
stop_busy() {
  local pid
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
  busy=()
}
trap stop_busy EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# A busy process spins on the processor and checks now and then (a shell
# builtin, no new process) that this script still runs.
owner=$$
for ((i = 0; i < per_cpu * cpus; ++i)); do
  bash -c 'while kill -0 "$1" 2>/dev/null; do for ((k = 0; k < 20000; ++k)); do :; done; done' busy "$owner" &
  busy+=($!)
done
echo "=== ${#busy[@]} busy processes ($per_cpu per processor, $cpus processors); ctest -j $jobs ${filter[*]:-(all tests)}"
sleep 2
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"

failed=0
for ((run = 1; run <= runs; ++run)); do
  start=$(date +%s.%N)
  set +e
  (cd "$build" && ctest --output-on-failure --timeout "$limit" -j "$jobs" "${filter[@]}" "$@")
  rc=$?
  set -e
  seconds=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
  if [ $rc -eq 0 ]; then verdict=passed; else verdict="FAILED (ctest $rc)"; failed=$((failed + 1)); fi
  printf '=== run %d of %d: %s in %.0f s, load %s\n' "$run" "$runs" "$verdict" "$seconds" \
    "$(cut -d' ' -f1-3 /proc/loadavg)"
done
echo "=== $((runs - failed)) of $runs runs passed"
[ $failed -eq 0 ]
