#!/usr/bin/env bash
# The install can be undone as the README says:
# - `cmake --install BUILD --prefix PREFIX` lists in install_manifest.txt
#   every file it writes under PREFIX, the caches that update-mime-database
#   and update-desktop-database make aside;
# - removing the listed files and renewing those caches leaves no file of the
#   program's under PREFIX: none that bears its name or names it;
# - a staged install (DESTDIR) lists every file it writes too, names the
#   program at PREFIX and renews no cache; its manifest lists the paths
#   under PREFIX, and removing them from the stage leaves it empty.
# Usage: install_manifest_test.sh CMAKE BUILD_DIR
set -euo pipefail
CMAKE=$1
BUILD=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# install_into LOG [cmake --install options...]: installs and keeps a copy of
# the manifest in $WORK/manifest.
install_into() {
  local log=$1
  shift
  "$CMAKE" --install "$BUILD" "$@" >"$log" 2>&1 || {
    cat "$log" >&2
    fail "cmake --install $* failed"
  }
  cp "$BUILD/install_manifest.txt" "$WORK/manifest"
}
# Every file (or link) under DIR.
files_under() { find "$1" \( -type f -o -type l \) | sort; }
# The files the cache tools make, which no install lists.
is_cache() {  # is_cache SHARE PATH
  case "$2" in
    "$1"/mime/packages/*) return 1 ;;
    "$1"/mime/*) return 0 ;;
    "$1"/applications/mimeinfo.cache) return 0 ;;
  esac
  return 1
}
# The files under DIR that the manifest does not list, caches aside; with
# STAGE, the manifest's paths lie under it.
unlisted() {  # unlisted DIR SHARE [STAGE]
  local file
  while IFS= read -r file; do
    is_cache "$2" "$file" && continue
    grep -qxF -- "${file#"${3:-}"}" "$WORK/manifest" || echo "$file"
  done < <(files_under "$1")
}
# The README's removal: every file the manifest lists (under STAGE).
remove_listed() {  # remove_listed [STAGE]
  sed "s|^|${1:-}|" "$WORK/manifest" | xargs -d '\n' rm -f --
}

# An install into a scratch prefix (with a blank in its path).
PREFIX="$WORK/prefix with blank"
SHARE="$PREFIX/share"
install_into "$WORK/install.log" --prefix "$PREFIX"
for f in bin/kvx7300edit share/applications/kvx7300edit.desktop share/mime/packages/kvx7300edit.xml \
  share/icons/hicolor/48x48/apps/kvx7300edit.png; do
  [ -e "$PREFIX/$f" ] || fail "the install wrote no $f"
done
grep -qxF "Exec=\"$PREFIX/bin/kvx7300edit\" %f" "$SHARE/applications/kvx7300edit.desktop" ||
  fail "the desktop entry does not start the installed program: $(grep Exec= "$SHARE/applications/kvx7300edit.desktop")"
missing=$(unlisted "$PREFIX" "$SHARE")
[ -z "$missing" ] || fail "the install wrote files its manifest does not list:
$missing"
echo "the install wrote $(files_under "$PREFIX" | wc -l) files, $(wc -l <"$WORK/manifest") of them in its manifest"
if command -v update-mime-database >/dev/null; then
  [ -f "$SHARE/mime/mime.cache" ] || fail "the install did not renew the MIME database of its prefix"
fi

remove_listed
command -v update-mime-database >/dev/null && update-mime-database "$SHARE/mime" >/dev/null 2>&1
command -v update-desktop-database >/dev/null && update-desktop-database "$SHARE/applications" >/dev/null 2>&1
left=$(
  while IFS= read -r file; do
    if [[ "$file" == *kvx7300edit* ]] || grep -qi kvx7300edit -- "$file" || ! is_cache "$SHARE" "$file"; then
      echo "$file"
    fi
  done < <(files_under "$PREFIX")
)
[ -z "$left" ] || fail "removing the manifest's files and renewing the caches left files of the program:
$left"

# A staged install, as a packager makes one: the files under DESTDIR, the
# program named at its prefix, no cache renewed.
STAGE="$WORK/stage"
DESTDIR="$STAGE" install_into "$WORK/staged.log" --prefix /opt/kvx7300edit
STAGED_SHARE="$STAGE/opt/kvx7300edit/share"
grep -qxF 'Exec="/opt/kvx7300edit/bin/kvx7300edit" %f' "$STAGED_SHARE/applications/kvx7300edit.desktop" ||
  fail "the staged desktop entry does not start /opt/kvx7300edit/bin/kvx7300edit"
[ ! -e "$STAGED_SHARE/mime/mime.cache" ] || fail "a staged install renewed the MIME database"
[ ! -e "$STAGED_SHARE/applications/mimeinfo.cache" ] || fail "a staged install renewed the desktop database"
missing=$(unlisted "$STAGE" "$STAGED_SHARE" "$STAGE")
[ -z "$missing" ] || fail "the staged install wrote files its manifest does not list:
$missing"
remove_listed "$STAGE"
left=$(files_under "$STAGE")
[ -z "$left" ] || fail "removing the staged install's files left:
$left"
echo "both installs removed cleanly by their manifests"
