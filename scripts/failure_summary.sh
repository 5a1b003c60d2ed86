#!/usr/bin/env bash
# failure_summary.sh BUILD_DIR
# After a failed ctest run in BUILD_DIR: for each failed test, the lines of
# its output that say what failed (the assertion, the wait that timed out,
# the sanitizer's report), so that they stand together at the end of a long
# log and not only among the output of the other tests.
set -uo pipefail
dir=$1
failed="$dir/Testing/Temporary/LastTestsFailed.log"
log="$dir/Testing/Temporary/LastTest.log"
[ -r "$failed" ] && [ -r "$log" ] || exit 0
echo "=== what failed, test by test"
while IFS=: read -r _ name; do
  [ -n "$name" ] || continue
  echo "--- $name"
  # The test's own output, from its header in the log to its end mark.
  output=$(awk -v name="$name" '
    $0 ~ "^[0-9]+/[0-9]+ Test: " && $3 == name { inside = 1; next }
    inside && /^<end of output>/ { exit }
    inside { print }
  ' "$log" | grep -v -e 'dconf-WARNING' -e '^$')
  lines=$(grep -E -B3 -A6 'Failure|FAILED|timed out|Timeout|ERROR: |runtime error|Sanitizer|Assertion|Segmentation|Aborted|^not ok|^FAIL' <<<"$output" | head -n 80)
  # A test that ran out of time says nothing of it: its last lines then.
  if [ -n "$lines" ]; then echo "$lines"; else echo "(no failure line; its last lines)"; tail -n 15 <<<"$output"; fi
done <"$failed"
