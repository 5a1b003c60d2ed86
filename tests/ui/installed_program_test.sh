#!/usr/bin/env bash
# The install as a user makes it: `cmake --install BUILD --prefix PREFIX` into
# a scratch prefix puts the program, its desktop entry, the .qcf MIME type
# and the icons in place; the installed program, started from another folder
# on a database, shows its window, writes the user's file association naming
# itself, and ends cleanly when its window is closed.
# Usage: installed_program_test.sh CMAKE BUILD_DIR MAP_WATCH MAKE_SAMPLE_DB
# (under xvfb-run).
set -euo pipefail
CMAKE=$1
BUILD=$2
MAP_WATCH=$3
MAKE_DB=$4
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

PREFIX="$WORK/prefix with blank"
"$CMAKE" --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || {
  cat "$WORK/install.log" >&2
  fail "cmake --install failed"
}

PROGRAM="$PREFIX/bin/kvx7300edit"
[ -x "$PROGRAM" ] || fail "no program at $PROGRAM"
SHARE="$PREFIX/share"
DESKTOP="$SHARE/applications/kvx7300edit.desktop"
[ -f "$DESKTOP" ] || fail "no desktop entry"
grep -qxF "Exec=\"$PROGRAM\" %f" "$DESKTOP" || fail "the desktop entry does not start $PROGRAM: $(grep Exec= "$DESKTOP")"
grep -qx 'Icon=kvx7300edit' "$DESKTOP" || fail "the desktop entry names another icon"
grep -qx 'MimeType=application/x-kvx7300edit-database;' "$DESKTOP" || fail "the desktop entry opens no .qcf file"
MIME="$SHARE/mime/packages/kvx7300edit.xml"
grep -qF '<glob pattern="*.qcf"/>' "$MIME" || fail "the MIME type does not match *.qcf"
grep -qF '<mime-type type="application/x-kvx7300edit-database">' "$MIME" || fail "the MIME type has another name"

# Width and height of a PNG file from its header, as "W H".
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%d %d\n", $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}
for size in 16 22 24 32 48 64 128 256; do
  for icon in apps/kvx7300edit mimetypes/application-x-kvx7300edit-database; do
    file="$SHARE/icons/hicolor/${size}x${size}/$icon.png"
    [ -f "$file" ] || fail "missing icon $file"
    [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$file is no PNG file"
    [ "$(png_size "$file")" = "$size $size" ] || fail "$file is $(png_size "$file") pixels, not $size"
  done
done
for icon in apps/kvx7300edit mimetypes/application-x-kvx7300edit-database; do
  grep -q '<svg ' "$SHARE/icons/hicolor/scalable/$icon.svg" || fail "missing scalable icon $icon"
done

# The installed program, from another folder with a home of its own.
RUN="$WORK/elsewhere"
mkdir -p "$RUN"
"$MAKE_DB" "$RUN/db.qcf" >/dev/null
cd "$RUN"
status=0
HOME="$RUN" XDG_DATA_HOME="$RUN/share" "$MAP_WATCH" --title "db.qcf - Orvel Edit" --close --timeout 30 -- \
  "$PROGRAM" "$RUN/db.qcf" >"$WORK/shown_ms" || status=$?
[ "$status" -eq 0 ] || fail "the installed program did not show its window and end cleanly (status $status)"
[ -s "$RUN/KVX7300Edit.cfg" ] || fail "no settings file written in the program's folder"
USER_DESKTOP="$RUN/share/applications/kvx7300edit.desktop"
[ -f "$USER_DESKTOP" ] || fail "no per-user desktop entry written"
grep -qxF "Exec=\"$PROGRAM\" %f" "$USER_DESKTOP" || fail "the per-user association names $(grep Exec= "$USER_DESKTOP"), not the installed program"
echo "installed into $PREFIX; the installed program showed its window after $(cat "$WORK/shown_ms") ms and ended cleanly"
