# Shared by run.sh and test.sh: installs the Debian packages the build needs.
# shellcheck shell=bash

KVX_PACKAGES=(cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libwxgtk3.2-dev libgtk-3-dev libfontconfig-dev libx11-dev xvfb xauth xdotool openbox i3-wm icewm x11-utils weston desktop-file-utils)

install_missing_packages() {
  local missing=()
  local p
  for p in "${KVX_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# configure_and_build DIR [cmake options...]
configure_and_build() {
  local dir=$1
  shift
  cmake -S "$KVX_ROOT" -B "$dir" -DKVX_WERROR=ON "$@"
  cmake --build "$dir" -j "$(nproc)"
}
