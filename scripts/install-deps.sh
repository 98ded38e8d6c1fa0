#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the desktop window need.
# Only what is missing is installed; a machine that has everything is left alone.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  libgtk-4-dev libwebkitgtk-6.0-dev libsoup-3.0-dev
  libcurl4-openssl-dev libbrotli-dev libsodium-dev nlohmann-json3-dev libsecret-1-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang clang-format libclang-rt-14-dev
  brotli
  xvfb xauth dbus dbus-x11 at-spi2-core webkit2gtk-driver gnome-keyring minisign imagemagick
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav ffmpeg
  chromium fonts-dejavu-core
  dpkg-dev desktop-file-utils appstream xdotool x11-utils librsvg2-bin icnsutils icoutils python3-xlib
)
command -v node >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=sudo
else
  sudo_cmd=
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo_cmd apt-get update -qq
$sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
