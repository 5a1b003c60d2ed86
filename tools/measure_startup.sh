#!/usr/bin/env bash
# Measures the editor's start against a bare wx frame's: each run is timed by
# tools/map_watch from just before the program starts to the X server's map
# of its window, on a virtual X display of its own.
#
#   tools/measure_startup.sh [BUILD_DIR]     (default build/)
#
# PAIRS (default 21, at least 15) alternating pairs per case, after one
# warm-up run of each program; within a pair the order of the two programs
# alternates, so drifting load meets both alike. Cases, the editor against a
# yardstick (build/ui/bare_wx_frame):
#   full database       the editor on a full database (4000 programs, 1500
#                       transponders, 9 x 200 favourites) against the bare
#                       frame, both started as a user starts them;
#   no database         the same without a database;
#   full, no GL probe   the full database again with GDK_GL=disable given to
#                       both. The editor asks GTK itself not to probe OpenGL
#                       at the start; the bare frame does not, and where GL is
#                       a software renderer that probe alone takes longer
#                       than the rest of either start. This case compares
#                       the two starts alike;
#   full, own work      as the last, against the frame holding the editor's
#                       controls, empty (bare_wx_frame --controls): what the
#                       editor's own code and its database add to them.
# Reported per case: the medians of the two programs' times and the median
# of the per-pair ratios editor / yardstick. The load average is shown before
# and after, since the machine may be shared. DISPLAY_BASE (default 97) is
# the first X display number tried.
#
# On a machine busy with other work, waiting for a processor swamps what is
# measured; where allowed (root), the X server and both programs therefore
# run at a raised priority (NICE, default -15; NICE=0 runs them as they come).
# Both programs get the same, so the ratio stays a fair comparison.
#
# Needs a build with the targets kvx7300edit, bare_wx_frame, map_watch and
# make_sample_db, and Xvfb.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
PAIRS=${PAIRS:-21}
if [ "$PAIRS" -lt 15 ]; then
  echo "PAIRS must be at least 15" >&2
  exit 2
fi
# The first cases start both programs as a user with no GDK_GL of their own.
unset GDK_GL
EDITOR="$BUILD/ui/kvx7300edit"
BARE="$BUILD/ui/bare_wx_frame"
WATCH="$BUILD/tools/map_watch"
for program in "$EDITOR" "$BARE" "$WATCH" "$BUILD/tools/make_sample_db"; do
  [ -x "$program" ] || { echo "missing $program: build it first" >&2; exit 2; }
done

NICE=${NICE:--15}
PRIORITY=()
# Raised only where the raise takes effect (nice itself warns and goes on
# at the old priority otherwise).
if [ "$NICE" != 0 ] && [ "$(nice -n "$NICE" nice 2>/dev/null)" -lt "$(nice)" ]; then
  PRIORITY=(nice -n "$NICE")
fi

WORK=$(mktemp -d)
XVFB_PID=
cleanup() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

"$BUILD/tools/make_sample_db" --full "$WORK/full.qcf" >/dev/null
DISPLAY_NUMBER=${DISPLAY_BASE:-97}
while [ -e "/tmp/.X${DISPLAY_NUMBER}-lock" ]; do DISPLAY_NUMBER=$((DISPLAY_NUMBER + 1)); done
"${PRIORITY[@]}" Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
export DISPLAY=":$DISPLAY_NUMBER"
for _ in $(seq 100); do [ -S "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] && break; sleep 0.05; done

# Both programs see the same home with the fonts cached, as a user's home
# after the first start, and the editor's settings and association files go
# there and into the scratch folder.
export HOME="$WORK" XDG_DATA_HOME="$WORK/share" XDG_CONFIG_HOME="$WORK/config" XDG_CACHE_HOME="$WORK/cache"
cd "$WORK"
fc-cache >/dev/null 2>&1 || true

# run_once TITLE PROGRAM [ARGS...]: milliseconds to the map of the window,
# with CASE_ENV (NAME=VALUE words) added to the environment.
CASE_ENV=()
run_once() {
  local title=$1
  shift
  env "${CASE_ENV[@]}" "${PRIORITY[@]}" "$WATCH" --title "$title" --close -- "$@"
}

BARE_TITLE="bare frame"
# The yardstick of the next cases: REF_ARGS, started with the title
# BARE_TITLE, and its name in the report.
REF_ARGS=("$BARE_TITLE")
REF_NAME="bare wx frame"
measure_case() {
  local name=$1 title=$2
  shift 2
  local editor bare
  # Warm-up: the first runs fill the caches and write the association files.
  run_once "$title" "$EDITOR" "$@" >/dev/null
  run_once "$BARE_TITLE" "$BARE" "${REF_ARGS[@]}" >/dev/null
  : >"$WORK/$name.times"
  for pair in $(seq "$PAIRS"); do
    if [ $((pair % 2)) -eq 1 ]; then
      editor=$(run_once "$title" "$EDITOR" "$@")
      bare=$(run_once "$BARE_TITLE" "$BARE" "${REF_ARGS[@]}")
    else
      bare=$(run_once "$BARE_TITLE" "$BARE" "${REF_ARGS[@]}")
      editor=$(run_once "$title" "$EDITOR" "$@")
    fi
    echo "$editor $bare" >>"$WORK/$name.times"
  done
  awk -v name="$name" -v ref="$REF_NAME" -v pairs="$PAIRS" '
    function median(a, n,    i, j, t) {
      for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    { e[NR] = $1; b[NR] = $2; r[NR] = $1 / $2 }
    END {
      printf "%-18s editor %6.1f ms, %-16s %6.1f ms, per-pair ratio %.3f (median of %d pairs)\n",
        name, median(e, NR), ref, median(b, NR), median(r, NR), pairs
    }' "$WORK/$name.times"
  if [ -n "${VERBOSE:-}" ]; then cat "$WORK/$name.times"; fi
}

echo "priority: ${PRIORITY[*]:-as started}"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
measure_case "full database" "full.qcf - Orvel Edit" "$WORK/full.qcf"
measure_case "no database" "Untitled - Orvel Edit"
CASE_ENV=(GDK_GL=disable)
measure_case "full, no GL probe" "full.qcf - Orvel Edit" "$WORK/full.qcf"
REF_ARGS=(--controls "$BARE_TITLE")
REF_NAME="controls frame"
measure_case "full, own work" "full.qcf - Orvel Edit" "$WORK/full.qcf"
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
