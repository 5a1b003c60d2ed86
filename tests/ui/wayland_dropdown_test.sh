#!/usr/bin/env bash
# The editor on a Wayland desktop: weston runs on the test's X server (its
# X11 back end) and the editor's own executable runs on it natively
# (GDK_BACKEND=wayland), driven through weston's window as a user drives it.
# The client's side of the protocol (WAYLAND_DEBUG=client) and weston's
# scene graph (weston-debug) show what became of each drop-down list:
# - every list of the channel and transponder delete dialogs, opened from the
#   keyboard (Alt+Down) and by a click on its button, is a popup of its own
#   (xdg_popup), grabbed as it is mapped, and never a part (subsurface) of
#   its dialog, and no GDK or GTK warning is logged;
# - the compositor is asked to place it against its field, hanging from the
#   field's foot, flipped above it or slid where the screen has no room
#   below;
# - a click on the dialog outside an open list closes the list and reaches
#   nothing else, and one on the desktop (where the compositor ends the
#   list's grab) closes it and leaves the dialog taking clicks;
# - a click on the last entry of the Satellite list chooses that satellite
#   (saved and read back from the file);
# - the satellite dialog's drop-downs (GTK's own) and the tree's context menu
#   are grabbing popups as well.
# With "status_panes" and INK_COLUMNS, the main window's status bar instead,
# read from weston's pictures of the screen: the texts of the count pane and
# of "OVR" are drawn at the window's first size, and after an edit, as the
# maximized window draws them when it draws its whole bar anew (as wide, the
# same pixels).
# Skips (77) only where weston cannot start.
# With "file_dialog", GTK's file dialog instead: cut to lie on the output.
# With "tip_click", a tree tip instead: shown below its satellite over the
# satellite's transponders, it lets a click reach the row beneath it.
# With "list_menu", the channel list's context menu instead: a grabbing
# popup with no warning, by a right click and by the menu key.
# Usage: wayland_dropdown_test.sh KVX7300EDIT MAKE_SAMPLE_DB PROGRAM_SATELLITES [status_panes INK_COLUMNS | file_dialog | tip_click | list_menu]
# (under xvfb-run).
set -euo pipefail
EDITOR=$1
MAKE_DB=$2
PROGRAM_SATELLITES=$3
MODE=${4:-dropdowns}
INK_COLUMNS=${5:-}
SKIP=77

for tool in weston weston-debug xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit $SKIP; }
done

WORK=$(mktemp -d)
WESTON=
APP=
cleanup() {
  [ -n "$APP" ] && kill "$APP" 2>/dev/null || true
  [ -n "$WESTON" ] && kill "$WESTON" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$WORK/app.log" ] && grep -v '^\[' "$WORK/app.log" | tail -n 20 >&2
  # With KVX_FAILURE_SHOTS set, weston's picture of the screen goes there.
  if [ -n "${KVX_FAILURE_SHOTS:-}" ] && [ -n "$WESTON" ]; then
    (cd "$KVX_FAILURE_SHOTS" && WAYLAND_DISPLAY=$SOCKET timeout 5 weston-screenshooter >/dev/null 2>&1) || true
  fi
  exit 1
}

# The compositor, in a runtime folder of the test's own.
export XDG_RUNTIME_DIR=$WORK/run
mkdir -m 0700 "$XDG_RUNTIME_DIR"
SOCKET=kvx-test
OUT_W=1024
OUT_H=768
weston --backend=x11-backend.so --socket=$SOCKET --width=$OUT_W --height=$OUT_H --debug --idle-time=0 \
  >"$WORK/weston.log" 2>&1 &
WESTON=$!
scene() { WAYLAND_DISPLAY=$SOCKET timeout 5 weston-debug scene-graph 2>/dev/null || true; }
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/$SOCKET" ] && scene | grep -q '^Output' && break
  if ! kill -0 "$WESTON" 2>/dev/null; then
    WESTON=
    echo "SKIP: weston did not start: $(tail -n 3 "$WORK/weston.log" | tr '\n' ' ')"
    exit $SKIP
  fi
  sleep 0.1
done
scene | grep -q '^Output' || { echo "SKIP: weston gave no scene graph: $(tail -n 3 "$WORK/weston.log" | tr '\n' ' ')"; exit $SKIP; }
# Weston's output fills its X window, which no window manager moves from
# the X screen's corner.
OX=0
OY=0
# The pointer goes out of weston's window and back in, so that weston sees
# it enter: a pointer that was already where the window came up may not
# have reached it.
xdotool mousemove $((OUT_W + 100)) $((OUT_H + 20))
sleep 0.2
xdotool mousemove $((OUT_W / 2)) $((OUT_H / 2))
sleep 0.2

"$MAKE_DB" "$WORK/db.qcf" >"$WORK/db.txt"
cp "$WORK/db.qcf" "$WORK/first.qcf"
SATELLITES=$(grep -o '[0-9]* satellites' "$WORK/db.txt" | cut -d' ' -f1)
cd "$WORK"
env HOME="$WORK" XDG_DATA_HOME="$WORK/share" GDK_BACKEND=wayland WAYLAND_DISPLAY=$SOCKET WAYLAND_DEBUG=client \
  "$EDITOR" "$WORK/db.qcf" 2>"$WORK/app.log" &
APP=$!

# The surface's corner on the screen of the first view whose line matches.
view_corner() {
  scene | grep -A1 -- "$1" | sed -nE 's/.*position: \((-?[0-9]+), (-?[0-9]+)\).*/\1 \2/p' | head -n 1
}
# The views of the program's popups: "x1 y1 x2 y2" each.
popup_views() {
  scene | grep -A1 "role xdg_popup, PID $APP" | sed -nE 's/.*position: \((-?[0-9]+), (-?[0-9]+)\) -> \((-?[0-9]+), (-?[0-9]+)\).*/\1 \2 \3 \4/p'
}
wait_for() {  # wait_for WHAT COMMAND...: up to 15 s
  local what=$1
  shift
  for _ in $(seq 150); do
    "$@" && return 0
    sleep 0.1
  done
  fail "no $what"
}
# Drags a dialog by its title bar so its window's top lies at screen row Y.
move_dialog_top_to() {  # move_dialog_top_to TITLE Y
  local x y gx gy
  read -r x y < <(view_corner "$1")
  read -r gx gy < <(geometry_offset "$1")
  local from_x=$((OX + x + gx + 60)) from_y=$((OY + y + gy + 12))
  xdotool mousemove $from_x $from_y
  sleep 0.2
  xdotool mousedown 1
  local step
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $from_x $((from_y + ($2 - y - gy) * step / 8))
    sleep 0.05
  done
  sleep 0.2
  xdotool mouseup 1
  for _ in $(seq 50); do
    read -r x y < <(view_corner "$1")
    [ $((y + gy)) -eq "$2" ] && return 0
    sleep 0.1
  done
  fail "$1 did not move to row $2 (its window's top is at $((y + gy)))"
}
popup_count() { [ "$(popup_views | wc -l)" -eq "$1" ]; }
# A list shown since the log's line MARK: a popup, or a subsurface made.
list_shown_since() {  # list_shown_since MARK
  popup_count 1 || log_since "$1" | grep -q 'wl_subcompositor@[0-9]*\.get_subsurface'
}
has_view() { [ -n "$(view_corner "$1")" ]; }
no_view() { ! has_view "$1"; }
log_mark() { wc -l <"$WORK/app.log"; }
log_since() { tail -n +"$(($1 + 1))" "$WORK/app.log"; }
# The offset of a toplevel's window within its surface (GTK draws its shadow
# around it), from the last window geometry the program set for it.
geometry_offset() {  # geometry_offset TITLE
  window_geometry "$1" | cut -d' ' -f1,2
}
# A toplevel's window within its surface: "x y width height".
window_geometry() {  # window_geometry TITLE
  local toplevel surface
  toplevel=$(grep -oE "xdg_toplevel@[0-9]+\.set_title\(\"[^\"]*$1\"\)" "$WORK/app.log" | tail -n 1 | sed -E 's/xdg_toplevel@([0-9]+).*/\1/')
  surface=$(grep -oE "xdg_surface@[0-9]+\.get_toplevel\(new id xdg_toplevel@$toplevel\)" "$WORK/app.log" | tail -n 1 |
    sed -E 's/xdg_surface@([0-9]+).*/\1/')
  grep -oE "xdg_surface@$surface\.set_window_geometry\((-?[0-9]+), (-?[0-9]+), [0-9]+, [0-9]+\)" "$WORK/app.log" |
    tail -n 1 | sed -E 's/.*\((-?[0-9]+), (-?[0-9]+), ([0-9]+), ([0-9]+)\)/\1 \2 \3 \4/'
}
# A point of a toplevel, from the corner of its window.
click_in() {  # click_in TITLE DX DY [BUTTON]
  local x y gx gy
  read -r x y < <(view_corner "$1")
  read -r gx gy < <(geometry_offset "$1")
  xdotool mousemove $((OX + x + gx + $2)) $((OY + y + gy + $3))
  sleep 0.2
  xdotool click "${4:-1}"
}

# What one opening of a list left in the protocol: a popup with its grab and
# no subsurface. Prints the positioner's anchor rectangle ("x y w h") and its
# constraint adjustment.
check_opening() {  # check_opening WHAT MARK
  local slice
  slice=$(log_since "$2")
  if grep -q 'wl_subcompositor@[0-9]*\.get_subsurface' <<<"$slice"; then
    fail "$1: the list was made a subsurface of its dialog"
  fi
  grep -q 'get_popup(new id xdg_popup@' <<<"$slice" || fail "$1: no xdg_popup for the list"
  grep -q 'xdg_popup@[0-9]*\.grab(' <<<"$slice" || fail "$1: the popup was not grabbed as it was mapped"
  ! grep -qE 'Gdk-(WARNING|CRITICAL)|Gtk-(WARNING|CRITICAL)' <<<"$slice" ||
    fail "$1: $(grep -E 'Gdk-|Gtk-' <<<"$slice" | head -n 1)"
  local anchor adjust side
  side=$(grep -oE 'xdg_positioner@[0-9]+\.set_anchor\([0-9]+\)' <<<"$slice" | tail -n 1 | sed -E 's/.*\(([0-9]+)\)/\1/')
  anchor=$(grep -oE 'set_anchor_rect\(-?[0-9]+, -?[0-9]+, [0-9]+, [0-9]+\)' <<<"$slice" | tail -n 1 | tr -d 'a-z_(),' | xargs)
  adjust=$(grep -oE 'set_constraint_adjustment\([0-9]+\)' <<<"$slice" | tail -n 1 | tr -dc '0-9')
  [ -n "$anchor" ] || fail "$1: the popup was not placed against its field"
  echo "$anchor ${adjust:-0} ${side:-0}"
}
# Opens the focused list from the keyboard and checks it; prints the anchor.
open_by_keys() {  # open_by_keys WHAT
  local mark
  mark=$(log_mark)
  # Held as a hand holds them: weston takes a grab only for the latest key
  # event, and a release sent before the popup asks for its grab ends it.
  xdotool keydown alt+Down
  sleep 0.3
  xdotool keyup alt+Down
  wait_for "list of $1 on the screen" list_shown_since "$mark"
  check_opening "$1 (Alt+Down)" "$mark"
}
# Opens the focused control's context menu with the menu key, held as
# above, and checks it as a list.
open_menu_by_key() {  # open_menu_by_key WHAT
  local mark
  mark=$(log_mark)
  xdotool keydown Menu
  sleep 0.3
  xdotool keyup Menu
  wait_for "$1" list_shown_since "$mark"
  check_opening "$1" "$mark" >/dev/null
}
# Opens the focused control's list from the keyboard, where it has one:
# prints its anchor, or nothing for a control without a list.
try_open_by_keys() {  # try_open_by_keys WHAT
  local mark
  mark=$(log_mark)
  xdotool keydown alt+Down
  sleep 0.3
  xdotool keyup alt+Down
  for _ in $(seq 15); do
    if list_shown_since "$mark"; then
      check_opening "$1 (Alt+Down)" "$mark"
      return 0
    fi
    sleep 0.1
  done
}
# Opens a list by a click on its button, the right end of its field.
open_by_click() {  # open_by_click WHAT TITLE ANCHOR
  local mark ax ay aw ah
  read -r ax ay aw ah _ <<<"$3"
  mark=$(log_mark)
  click_in "$2" $((ax + aw - 8)) $((ay + ah / 2))
  wait_for "list of $1 on the screen after a click on its button" list_shown_since "$mark"
  check_opening "$1 (click)" "$mark" >/dev/null
}
# The list, opened against its field (ANCHOR, as check_opening prints it),
# hangs from the field's foot: the compositor was asked to place its top
# left corner at the bottom left one of the field's whole rectangle, and the
# list does not cover the field where the screen has room below it.
hangs_from_its_field() {  # hangs_from_its_field WHAT TITLE ANCHOR
  local ax ay aw ah side x y gy py1
  read -r ax ay aw ah _ side <<<"$3"
  [ "$side" = 6 ] || fail "$1: the list was anchored at side $side of its field, not at its bottom left (6)"
  # The anchor is the whole field, at least a line of text high.
  [ "$ah" -ge 16 ] || fail "$1: the list's anchor is $ah pixels high, not its field's height"
  read -r x y < <(view_corner "$2")
  read -r _ gy < <(geometry_offset "$2")
  read -r _ py1 _ < <(popup_views)
  [ "$py1" -ge $((y + gy + ay + ah - 1)) ] ||
    fail "$1: the list's top (row $py1) lies over its field, whose foot is at row $((y + gy + ay + ah))"
}
close_list() {
  xdotool key Escape
  wait_for "list closed" popup_count 0
}
# GTK's own drop-downs: a list (anchored on the left, over the field) opens
# from anywhere on its field, one of an entry (hanging from the entry's foot)
# from the button right of the entry.
open_gtk_by_click() {  # open_gtk_by_click WHAT TITLE ANCHOR
  local ax ay aw ah adjust side
  read -r ax ay aw ah adjust side <<<"$3"
  if [ "$side" = 6 ]; then
    open_by_click "$1" "$2" "$((ax + ah / 2 + 8)) $ay $aw $ah"
  else
    open_by_click "$1" "$2" "$3"
  fi
}
# The compositor was asked to flip the list above its field and to slide it
# along the screen's edges where it must.
check_placement_asked() {  # check_placement_asked WHAT "x y w h adjust"
  local adjust
  read -r _ _ _ _ adjust _ <<<"$2"
  (((adjust & 8) != 0)) || fail "$1: the compositor was not asked to flip the list (adjustment $adjust)"
  (((adjust & 2) != 0)) || fail "$1: the compositor was not asked to slide the list (adjustment $adjust)"
}

wait_for "main window" has_view "Orvel Edit"
sleep 0.5

if [ "$MODE" = list_menu ]; then
  # The list's context menu, opened by a right click on a row and by the
  # menu key: a grabbing popup each time, with no GTK warning (GTK needs the
  # event that asked for a menu to grab it), and its Edit opens the dialog.
  mark=$(log_mark)
  click_in "Orvel Edit" 335 165 3
  wait_for "the list's menu after a right click" list_shown_since "$mark"
  check_opening "the list's menu (right click)" "$mark" >/dev/null
  close_list
  open_menu_by_key "the list's menu after the menu key"
  close_list
  mark=$(log_mark)
  click_in "Orvel Edit" 335 165 3
  wait_for "the list's menu" list_shown_since "$mark"
  xdotool key Down Return
  wait_for "the channel dialog from the menu's Edit" has_view "Edit program"
  sleep 0.5
  xdotool key Escape
  wait_for "end of the channel dialog after Escape" no_view 'Edit program'
  ! grep -qE 'Gdk-(WARNING|CRITICAL)|Gtk-(WARNING|CRITICAL)' "$WORK/app.log" ||
    fail "$(grep -E 'Gdk-|Gtk-' "$WORK/app.log" | head -n 1)"
  echo "the list's menu was a grabbing popup, by a right click and by the menu key"
  exit 0
fi

if [ "$MODE" = status_panes ]; then
  # The columns of the status bar's right half that show text, from a
  # picture of weston's screen: "first last" on the screen. The text lies in
  # the bar's rows; the size grip's corner is left out.
  SHOTS=$WORK/shots
  mkdir -p "$SHOTS"
  status_ink() {
    local x y gx gy gw gh
    read -r x y < <(view_corner "Orvel Edit")
    read -r gx gy gw gh < <(window_geometry "Orvel Edit")
    rm -f "$SHOTS"/*.png
    (cd "$SHOTS" && WAYLAND_DISPLAY=$SOCKET timeout 5 weston-screenshooter >/dev/null 2>&1) || true
    local shot
    shot=$(ls "$SHOTS"/*.png 2>/dev/null | head -n 1)
    [ -n "$shot" ] || return 0
    local bottom=$((y + gy + gh))
    "$INK_COLUMNS" "$shot" $((x + gx + gw / 2)) $((bottom - 21)) $((gw / 2 - 30)) 19
  }
  # The bar's ink once two pictures in a row agree and show some: sets
  # INK_FIRST, INK_LAST and INK_COUNTS (see ink_columns).
  settled_ink() {
    local before now
    before=$(status_ink)
    for _ in $(seq 50); do
      sleep 0.2
      now=$(status_ink)
      if [ -n "$now" ] && [ "$now" = "$before" ]; then
        read -r INK_FIRST INK_LAST INK_COUNTS <<<"$now"
        return 0
      fi
      before=$now
    done
    fail "the status bar's text did not settle (last read: '$now')"
  }
  window_width() { window_geometry "Orvel Edit" | cut -d' ' -f3; }
  width_is() { [ "$(window_width)" "$1" "$2" ]; }
  # The title bar's maximize button maximizes the window and restores it
  # (GTK's title bar: close, maximize and minimize from the right, each 34
  # pixels wide). A click is taken as the user makes it, where a double
  # click on the title is only a double click when its two clicks reach the
  # window close enough together.
  toggle_maximized() {
    local width x y gx gy gw attempt
    width=$(window_width)
    for attempt in 1 2 3; do
      read -r x y < <(view_corner "Orvel Edit")
      read -r gx gy gw _ < <(window_geometry "Orvel Edit")
      xdotool mousemove $((OX + x + gx + gw - 52)) $((OY + y + gy + 18))
      sleep 0.3
      xdotool click 1
      for _ in $(seq 50); do
        width_is -ne "$width" && break 2
        sleep 0.1
      done
    done
    # Now and then weston leaves a window of this test at its size however
    # often it is asked; the comparison then has nothing to compare with.
    if width_is -eq "$width"; then
      echo "SKIP: weston did not maximize or restore the window (its maximize button clicked three times)"
      exit $SKIP
    fi
    # The pointer leaves the button, whose highlight would be drawn anew.
    xdotool mousemove $((OX + x + gx + 300)) $((OY + y + gy + 200))
  }
  # The ink at the window's present size against the maximized window's,
  # whose bar is drawn anew as a whole.
  same_as_maximized() {  # same_as_maximized WHAT
    local first last counts mfirst mlast
    settled_ink
    first=$INK_FIRST last=$INK_LAST counts=$INK_COUNTS
    toggle_maximized
    settled_ink
    mfirst=$INK_FIRST mlast=$INK_LAST
    echo "$1: text $((last - first + 1)) pixels wide, $((mlast - mfirst + 1)) when maximized"
    [ $((last - first)) -eq $((mlast - mfirst)) ] ||
      fail "$1: the status bar shows $((last - first + 1)) pixels of text (columns $first..$last), the maximized window $((mlast - mfirst + 1))"
    [ "$counts" = "$INK_COUNTS" ] ||
      fail "$1: the status bar's text is not the one the maximized window shows (columns' ink $counts against $INK_COUNTS)"
    toggle_maximized
  }
  same_as_maximized "the count pane at the first size"
  settled_ink
  count_first=$INK_FIRST
  # An edit: the second row deleted. "OVR" shows left of the count, which
  # changes.
  click_in "Orvel Edit" 335 165
  sleep 0.3
  xdotool key Delete
  ovr_shown() { local f; read -r f _ < <(status_ink) && [ "$f" -lt "$count_first" ]; }
  wait_for "OVR left of the count after an edit" ovr_shown
  same_as_maximized "OVR and the count pane after an edit"
  echo "the status panes' texts were drawn whole"
  exit 0
fi

if [ "$MODE" = file_dialog ]; then
  # GTK's file dialog comes up larger than weston's output (1203x902 in
  # GTK's default font); the program cuts it, and weston places it over the
  # main window: all of its window lies on the output, its Open button too,
  # and its window (title bar included, shadow not) is no wider and no taller
  # than the main window's.
  click_in "Orvel Edit" 335 165
  sleep 0.3
  xdotool key ctrl+o
  wait_for "the file dialog" has_view "Open"
  dialog_within_output() {
    local x y gx gy gw gh
    read -r x y < <(view_corner "Open") || return 1
    read -r gx gy gw gh < <(window_geometry "Open") || return 1
    [ -n "$gh" ] && [ $((x + gx)) -ge 0 ] && [ $((y + gy)) -ge 0 ] &&
      [ $((x + gx + gw)) -le $OUT_W ] && [ $((y + gy + gh)) -le $OUT_H ]
  }
  for _ in $(seq 50); do
    dialog_within_output && break
    sleep 0.1
  done
  if ! dialog_within_output; then
    read -r x y < <(view_corner "Open")
    fail "the file dialog reaches past the ${OUT_W}x${OUT_H} output: its surface at $x,$y, its window $(window_geometry "Open")"
  fi
  dialog_within_main() {
    local mw mh dw dh
    read -r _ _ mw mh < <(window_geometry "Orvel Edit") || return 1
    read -r _ _ dw dh < <(window_geometry "Open") || return 1
    [ -n "$dh" ] && [ "$dw" -le "$mw" ] && [ "$dh" -le "$mh" ]
  }
  for _ in $(seq 30); do
    dialog_within_main && break
    sleep 0.1
  done
  dialog_within_main ||
    fail "the file dialog's window ($(window_geometry "Open" | cut -d' ' -f3,4)) is larger than the main window's ($(window_geometry "Orvel Edit" | cut -d' ' -f3,4))"
  echo "the file dialog's window: $(window_geometry "Open" | cut -d' ' -f3,4), the main window's: $(window_geometry "Orvel Edit" | cut -d' ' -f3,4)"
  xdotool key Escape
  wait_for "end of the file dialog after Escape" no_view "Open"
  echo "the file dialog lay within the output"
  exit 0
fi

if [ "$MODE" = tip_click ]; then
  # The tree's rows: 22 pixels each from the first at 116. Satellites opened
  # from the keyboard, its first satellite (the fourth row) opened: its
  # transponders are the rows below it.
  ROW0=116
  ROW_H=22
  click_in "Orvel Edit" 100 400
  sleep 0.3
  xdotool key Right
  sleep 0.5
  click_in "Orvel Edit" 100 $((ROW0 + ROW_H * 3))
  sleep 0.3
  xdotool key Right
  sleep 0.5
  # The tips: popups of the program that take no grab.
  tip_views() { scene | grep -A1 "role xdg_popup, PID $APP" | sed -nE 's/.*position: \((-?[0-9]+), (-?[0-9]+)\) -> \((-?[0-9]+), (-?[0-9]+)\).*/\1 \2 \3 \4/p'; }
  tip_shown() { [ "$(tip_views | wc -l)" -eq 1 ]; }
  tip_gone() { [ "$(tip_views | wc -l)" -eq 0 ]; }
  read -r wx wy < <(view_corner "Orvel Edit")
  read -r gx gy < <(geometry_offset "Orvel Edit")
  cx=$((OX + wx + gx))
  cy=$((OY + wy + gy))
  # click_under_tip WHEN: the satellite chosen by a click (after one on
  # Providers, so that it is not a second click on the chosen item, which
  # starts a rename), the pointer away and back to rest on it, and its tip below the pointer over the rows
  # below; then a click on the first transponder row well within the tip:
  # "landing", the press sent with the move that brings the pointer there
  # (a hand that clicks as it arrives), or "after50", 50 ms after the move.
  # (GTK hides a tip once it hears that the pointer went onto it, so a tip
  # that takes input loses a press that comes with the move, while one 50 ms
  # later mostly finds it gone.) The row is chosen: the menu key then shows
  # the transponder menu, which it shows for no satellite.
  click_under_tip() {
    local x=$((cx + 60)) sat_y=$((cy + ROW0 + ROW_H * 3)) target= k y tx1 ty1 tx2 ty2 mark
    xdotool mousemove $x $((cy + ROW0 + ROW_H))
    sleep 0.2
    xdotool click 1
    sleep 0.3
    xdotool mousemove $x $sat_y
    sleep 0.2
    xdotool click 1
    sleep 0.3
    xdotool mousemove $((cx + 300)) $((cy + 400))
    wait_for "no tip while the pointer is away" tip_gone
    sleep 0.3
    xdotool mousemove $x $sat_y
    wait_for "tip of the satellite" tip_shown
    read -r tx1 ty1 tx2 ty2 < <(tip_views)
    for k in 1 2 3; do
      y=$((sat_y + ROW_H * k))
      if [ $((y - 8)) -ge "$ty1" ] && [ $((y + 8)) -le "$ty2" ] && [ "$x" -gt "$tx1" ] && [ "$x" -lt "$tx2" ]; then
        target=$y
        break
      fi
    done
    [ -n "$target" ] || fail "the satellite's tip ($tx1,$ty1 -> $tx2,$ty2) covers no transponder row"
    if [ "$1" = landing ]; then
      xdotool mousemove $x "$target" click 1
    else
      xdotool mousemove $x "$target"
      sleep 0.05
      xdotool click 1
    fi
    sleep 0.5
    mark=$(log_mark)
    xdotool keydown Menu
    sleep 0.3
    xdotool keyup Menu
    menu_shown() { log_since "$mark" | grep -q 'xdg_popup@[0-9]*\.grab('; }
    for _ in $(seq 30); do
      menu_shown && break
      sleep 0.1
    done
    menu_shown || fail "a click ($1) on the transponder row under the satellite's tip did not choose the row: the menu key showed no transponder menu"
    close_list
    echo "a click ($1) on a row under a tip chose the row"
  }
  click_under_tip landing
  click_under_tip after50
  exit 0
fi

# The channel dialog on the second program, from the list: a click on its
# row and Return. A window that is still filling its list when the click
# comes takes none; the user then clicks again.
open_channel_dialog() {
  local attempt
  for attempt in 1 2 3; do
    click_in "Orvel Edit" 335 165
    sleep 0.3
    xdotool key Return
    for _ in $(seq 100); do
      has_view "Edit program" && { sleep 0.5; return 0; }
      sleep 0.1
    done
  done
  fail "no channel dialog after three clicks on a row and Return"
}

# The pointer on the last entry of the open Satellite list, which highlights
# it: the list's height holds one row per satellite.
to_last_satellite() {
  local px1 py1 px2 py2 row
  read -r px1 py1 px2 py2 < <(popup_views)
  row=$(((py2 - py1) / SATELLITES))
  xdotool mousemove $((OX + (px1 + px2) / 2)) $((OY + py2 - row / 2))
  sleep 0.3
}
# Return ends the channel dialog; the keyboard back to the main window, by a
# click on the tree's free space, and Ctrl+S writes the file anew.
ok_and_save() {
  xdotool key Return
  wait_for "end of the channel dialog after Return" no_view 'Edit program'
  : >"$WORK/db.qcf"
  click_in "Orvel Edit" 100 400
  sleep 0.3
  xdotool key ctrl+s
  wait_for "written file after Ctrl+S" test -s "$WORK/db.qcf"
}

# The channel dialog; its lists in tab order after the name.
open_channel_dialog
# High on the screen, where every list has room below its field (weston
# places new windows where it likes).
move_dialog_top_to "Edit program" 40
declare -A ANCHOR
for list in provider transponder satellite; do
  xdotool key Tab
  sleep 0.2
  ANCHOR[$list]=$(open_by_keys "$list")
  check_placement_asked "$list" "${ANCHOR[$list]}"
  close_list
  [ -n "$(view_corner 'Edit program')" ] || fail "Escape on the $list list closed its dialog"
done
[ "${ANCHOR[provider]}" != "${ANCHOR[transponder]}" ] && [ "${ANCHOR[transponder]}" != "${ANCHOR[satellite]}" ] ||
  fail "the lists were not placed against their own fields: ${ANCHOR[*]}"
for list in provider transponder satellite; do
  open_by_click "$list" "Edit program" "${ANCHOR[$list]}"
  hangs_from_its_field "$list" "Edit program" "${ANCHOR[$list]}"
  close_list
done
# A click on the dialog outside the open list closes the list and goes no
# further: the Satellite list open, the pointer on its last entry (which
# highlights it), then a click on the Provider list's button. No list is
# left open or opens, and no satellite was chosen: OK and Ctrl+S keep the
# program on its satellite.
open_by_click satellite "Edit program" "${ANCHOR[satellite]}"
to_last_satellite
mark=$(log_mark)
read -r ax ay aw ah _ <<<"${ANCHOR[provider]}"
click_in "Edit program" $((ax + aw - 8)) $((ay + ah / 2))
wait_for "Satellite list closed by a click on the dialog outside it" popup_count 0
sleep 1
popup_count 0 || fail "the click that closed the Satellite list opened the Provider list"
! log_since "$mark" | grep -q 'get_popup(new id xdg_popup@' || fail "the click that closed the Satellite list made another list"
[ -n "$(view_corner 'Edit program')" ] || fail "the click outside the Satellite list closed its dialog"
ok_and_save
kept=$("$PROGRAM_SATELLITES" "$WORK/db.qcf" | sed -n 2p | cut -f2)
first=$("$PROGRAM_SATELLITES" "$WORK/first.qcf" | sed -n 2p | cut -f2)
[ "$kept" = "$first" ] || fail "the click outside the Satellite list put the second program on '$kept' (it was on '$first')"
open_channel_dialog
move_dialog_top_to "Edit program" 40
# A click on the desktop, outside the program, ends the open list's grab in
# the compositor and closes the list; then the dialog takes clicks again:
# one on the Provider list's button opens that list.
open_by_click satellite "Edit program" "${ANCHOR[satellite]}"
xdotool mousemove $((OX + OUT_W - 6)) $((OY + OUT_H - 6))
sleep 0.3
xdotool click 1
wait_for "Satellite list closed by a click on the desktop" popup_count 0
sleep 0.5
open_by_click provider "Edit program" "${ANCHOR[provider]}"
close_list

# The Satellite list opened by a click; a click on its last entry.
open_by_click satellite "Edit program" "${ANCHOR[satellite]}"
read -r _ py1 _ py2 < <(popup_views)
[ "$py2" -le $((OUT_H)) ] || fail "the Satellite list runs past the screen's foot ($py1..$py2) where the dialog left room"
to_last_satellite
xdotool click 1
wait_for "Satellite list closed by the click" popup_count 0
ok_and_save
last=$("$PROGRAM_SATELLITES" --satellites "$WORK/db.qcf" | tail -n 1)
before=$("$PROGRAM_SATELLITES" "$WORK/first.qcf" | sed -n 2p | cut -f2)
chosen=$("$PROGRAM_SATELLITES" "$WORK/db.qcf" | sed -n 2p | cut -f2)
[ "$before" != "$last" ] || fail "the fixture's second program lies on the last satellite already"
[ "$chosen" = "$last" ] || fail "the click on the last entry ($last) left the second program on '$chosen'"

# The channel dialog once more, at the foot of the screen: the Satellite list
# has no room below its field, and the compositor is asked to flip it above
# the field or slide it onto the screen. (Weston itself leaves a popup where
# the positioner puts it before any adjustment; kwin and mutter adjust it.)
open_channel_dialog
read -r _ _ _ dialog_h < <(window_geometry "Edit program")
move_dialog_top_to "Edit program" $((OUT_H - dialog_h - 4))
for _ in 1 2 3; do
  xdotool key Tab
  sleep 0.2
done
low=$(open_by_keys "satellite at the foot of the screen")
check_placement_asked "satellite at the foot of the screen" "$low"
read -r _ ly _ lh _ <<<"$low"
read -r _ field_y < <(view_corner "Edit program")
read -r _ gy < <(geometry_offset "Edit program")
[ $((field_y + gy + ly + lh)) -le $OUT_H ] || fail "the field's anchor lies below the screen"
read -r _ py1 _ py2 < <(popup_views)
echo "the Satellite list at the foot of the screen: rows $py1..$py2 of $OUT_H"
close_list
xdotool key Escape
wait_for "end of the channel dialog after Escape" no_view 'Edit program'

# The satellite dialog, from a right click on the second satellite in the
# opened tree: its drop-downs (GTK's own) are grabbing popups as well. The
# dialog's controls are walked with Tab; each with a list shows it.
click_in "Orvel Edit" 100 400
sleep 0.3
xdotool key Right
sleep 0.5
# The tree's rows: 22 pixels each from the first at 116; the second
# satellite is the fifth row once Satellites is open.
click_in "Orvel Edit" 100 $((116 + 22 * 4)) 3
wait_for "satellite dialog" has_view "Satellite edit"
sleep 0.5
declare -A SAT_ANCHORS
for _ in $(seq 12); do
  xdotool key Tab
  sleep 0.2
  opened=$(try_open_by_keys "a drop-down of the satellite dialog")
  [ -n "$opened" ] || continue
  read -r ax ay aw ah _ <<<"$opened"
  SAT_ANCHORS["$ax $ay $aw $ah"]=$opened
  close_list
done
[ "${#SAT_ANCHORS[@]}" -eq 5 ] ||
  fail "the satellite dialog showed ${#SAT_ANCHORS[@]} drop-down lists, not its 5: ${!SAT_ANCHORS[*]}"
for anchor in "${!SAT_ANCHORS[@]}"; do
  open_gtk_by_click "the satellite dialog's list at $anchor" "Satellite edit" "${SAT_ANCHORS[$anchor]}"
  close_list
done
xdotool key Escape
wait_for "end of the satellite dialog after Escape" no_view 'Satellite edit'

# The tree from the keyboard: the chosen satellite opened, a transponder of
# it; the menu key shows the transponder menu, itself a grabbing popup, and
# its Delete opens the transponder delete dialog, whose transponder list is
# checked as the channel dialog's.
click_in "Orvel Edit" 100 $((116 + 22 * 4))
sleep 0.3
for k in Right Down Down; do
  xdotool key $k
  sleep 0.2
done
open_menu_by_key "the tree's transponder menu"
for k in Down Down Down Return; do
  xdotool key $k
  sleep 0.2
done
wait_for "transponder delete dialog" has_view "Transponder Delete"
sleep 0.5
transponders=$(open_by_keys "transponders")
check_placement_asked "transponders" "$transponders"
close_list
open_by_click "transponders" "Transponder Delete" "$transponders"
hangs_from_its_field "transponders" "Transponder Delete" "$transponders"
close_list
[ -n "$(view_corner 'Transponder Delete')" ] || fail "Escape on the transponder list closed its dialog"
xdotool key Escape
wait_for "end of the transponder delete dialog after Escape" no_view 'Transponder Delete'

echo "every drop-down was a grabbing popup placed against its field"
exit 0
