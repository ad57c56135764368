#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need; --fuzz adds clang and its
# libFuzzer runtime for scripts/fuzz.sh; --wayland adds GNOME Shell and KWin for the Wayland
# focus tests (about 560 MB). Safe to run again: it does nothing when everything is there.
set -euo pipefail
fuzz=0
wayland=0
for arg in "$@"; do
  case "$arg" in
    --fuzz) fuzz=1 ;;
    --wayland) wayland=1 ;;
    *) echo "usage: scripts/install-deps.sh [--fuzz] [--wayland]" >&2; exit 2 ;;
  esac
done

packages=(
  build-essential cmake ninja-build pkg-config clang-format ccache
  libgtest-dev libgmock-dev   # tests
  libcli11-dev                # tq58nctl's command line
  nlohmann-json3-dev          # tq58nctl's --json and the virtual mouse's state files
  libudev-dev                 # hot-plug of the mouse
  libevdev-dev                # injected input (uinput) and global input (evdev)
  libxcb1-dev libxcb-xinput-dev  # foreground window and pointer acceleration on X11
  qt6-base-dev qt6-svg-dev    # the tray application's windows (Widgets, Svg; brings libgl-dev)
  qt6-translations-l10n       # Qt's own texts (OK, Cancel, Yes, No) in the user's language
  xvfb xauth dbus-daemon      # window and tray tests on a headless X server with a private bus
  xdotool imagemagick         # clicks and screenshots of the real windows in those tests
  fonts-noto-cjk              # Japanese texts (language 1041, the lift-off hints) in pixel tests
  fonts-dejavu-core           # the pixel tests' pinned font
)
if [ "$fuzz" -eq 1 ]; then
  packages+=(clang libclang-rt-14-dev)  # libFuzzer and the sanitizer runtimes
fi
if [ "$wayland" -eq 1 ]; then
  # Headless GNOME Shell and virtual KWin with their D-Bus tools; Qt programs on Wayland.
  packages+=(gnome-shell kwin-wayland xwayland libglib2.0-bin qt6-wayland)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
    || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
