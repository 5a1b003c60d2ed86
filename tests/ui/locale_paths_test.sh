#!/usr/bin/env bash
# A database path is the bytes the file system names the file by, whatever
# the locale: the editor's own executable, driven through the X server,
# opens a database named on its command line in a name that the locale
# cannot decode (a Latin-1 byte under C.UTF-8, UTF-8 bytes under LC_ALL=C),
# Ctrl+S after an edit writes that same file, and a recent-file entry made
# under a UTF-8 locale opens under a Latin-1 one.
# Usage: locale_paths_test.sh KVX7300EDIT MAKE_SAMPLE_DB (under xvfb-run).
set -euo pipefail
EDITOR=$1
MAKE_DB=$2
# shellcheck source=tests/ui/program_test_lib.sh
source "$(dirname "$0")/program_test_lib.sh"

# The German locales, built for this test alone.
if ! command -v localedef >/dev/null; then
  echo "SKIP: localedef is not installed (package locales), so no de_DE locale can be built"
  exit 77
fi
export LOCPATH="$WORK/locales"
mkdir -p "$LOCPATH"
localedef -i de_DE -f UTF-8 "$LOCPATH/de_DE.UTF-8" >/dev/null 2>&1 || true
localedef -i de_DE -f ISO-8859-1 "$LOCPATH/de_DE.ISO-8859-1" >/dev/null 2>&1 || true
for l in de_DE.UTF-8 de_DE.ISO-8859-1; do
  [ -e "$LOCPATH/$l/LC_CTYPE" ] || fail "localedef did not build $l"
done

HOME_DIR="$WORK/home"
RUN="$WORK/run"
mkdir -p "$HOME_DIR" "$RUN" "$WORK/data"
LATIN1_NAME=$(printf 'M\xfcller.qcf')
UTF8_FOLDER="$WORK/data/übersicht €"
UTF8_NAME="Šport äöü.qcf"
mkdir -p "$UTF8_FOLDER"
"$MAKE_DB" "$WORK/data/$LATIN1_NAME" >/dev/null
"$MAKE_DB" "$UTF8_FOLDER/$UTF8_NAME" >/dev/null
# The window title shows a byte that is not UTF-8 as U+FFFD.
LATIN1_TITLE="M$(printf '\xef\xbf\xbd')ller.qcf - Orvel Edit"
UTF8_TITLE="$UTF8_NAME - Orvel Edit"

# start VAR=VALUE... -- ARGS...: the editor in the locale the variables set,
# from another folder, with a home of its own.
start() {
  local -a vars=()
  while [ "$1" != -- ]; do
    vars+=("$1")
    shift
  done
  shift
  (cd "$RUN" && exec env -u LANG -u LANGUAGE -u LC_ALL -u LC_CTYPE HOME="$HOME_DIR" \
    XDG_DATA_HOME="$WORK/share" "${vars[@]}" "$EDITOR" "$@") >"$WORK/editor.log" 2>&1 &
  APP=$!
}
# The main window's title; empty while there is none.
title() {
  local w name
  for w in $(xdotool search --pid "$APP" 2>/dev/null); do
    name=$(xdotool getwindowname "$w" 2>/dev/null) || continue
    case "$name" in
      *" - Orvel Edit") printf '%s' "$name"; return ;;
    esac
  done
}
wait_title() {
  local shown=
  for _ in $(seq 200); do
    shown=$(title)
    [ "$shown" = "$1" ] && return 0
    kill -0 "$APP" 2>/dev/null || fail "the editor ended; expected the title '$1'"
    sleep 0.1
  done
  fail "the title is '$shown', not '$1'"
}
# Puts the pointer over the window, so that the keys reach it (no window
# manager runs here).
point_at_window() {
  local w
  for w in $(xdotool search --pid "$APP"); do
    case "$(xdotool getwindowname "$w")" in *" - Orvel Edit") break ;; esac
  done
  eval "$(xdotool getwindowgeometry --shell "$w")"
  xdotool mousemove $((X + WIDTH * 2 / 3)) $((Y + HEIGHT / 2))
  sleep 0.3
}
# A click on a row of the list and Del delete a program; Ctrl+S must write
# the file itself and nothing beside it.
edit_and_save() {
  local file=$1 folder before
  folder=$(dirname "$file")
  before=$(ls -A "$folder")
  cp "$file" "$WORK/before.qcf"
  xdotool click 1
  sleep 0.3
  xdotool key Delete
  sleep 0.3
  xdotool key ctrl+s
  for _ in $(seq 100); do
    cmp -s "$file" "$WORK/before.qcf" || break
    sleep 0.1
  done
  cmp -s "$file" "$WORK/before.qcf" && fail "Ctrl+S after the edit did not write $file"
  [ "$(ls -A "$folder")" = "$before" ] || fail "the save left other files: $(ls -A "$folder" | tr '\n' ' ')"
}

# A Latin-1 byte in the name under C.UTF-8.
start LANG=C.UTF-8 -- "$WORK/data/$LATIN1_NAME"
wait_title "$LATIN1_TITLE"
point_at_window
edit_and_save "$WORK/data/$LATIN1_NAME"
wait_title "$LATIN1_TITLE"
quit_by_keys

# UTF-8 bytes in the folder and the name under LC_ALL=C, as a relative path
# after an option of GTK's.
start LC_ALL=C -- --display "$DISPLAY" "../data/übersicht €/$UTF8_NAME"
wait_title "$UTF8_TITLE"
point_at_window
edit_and_save "$UTF8_FOLDER/$UTF8_NAME"
quit_by_keys

# The recent-file entry made under de_DE.UTF-8 opens under de_DE.ISO-8859-1:
# File menu (F10), down past Open, Save and Save As to the first entry.
start LANG=de_DE.UTF-8 -- "$UTF8_FOLDER/$UTF8_NAME"
wait_title "$UTF8_TITLE"
point_at_window
quit_by_keys
start LANG=de_DE.ISO-8859-1 --
wait_title "Untitled - Orvel Edit"
point_at_window
xdotool key F10
sleep 0.3
xdotool key Down Down Down
sleep 0.2
xdotool key Return
wait_title "$UTF8_TITLE"
edit_and_save "$UTF8_FOLDER/$UTF8_NAME"
quit_by_keys
echo "every path opened and saved in every locale"
