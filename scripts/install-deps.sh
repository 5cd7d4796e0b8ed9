#!/usr/bin/env bash
# Installs every Debian package the build, the player, the demo and the test
# suite need. Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake pkg-config ninja-build
  # media engine
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libgstreamer-plugins-bad1.0-dev
  gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav
  gstreamer1.0-x gstreamer1.0-gl gstreamer1.0-pulseaudio gstreamer1.0-alsa
  # windows
  libx11-dev libxext-dev
  # DSP and DVD
  libsoundtouch-dev libkissfft-dev libdvdread-dev libdvdnav-dev
  # player
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libfreeimage3
  # tests: generated media, display and sound servers, pixel checks
  libgtest-dev ffmpeg dvdauthor xvfb xauth x11-utils pulseaudio pulseaudio-utils
  imagemagick sox
  # OpenGL under Xvfb (Mesa llvmpipe) and the font of the demo clip's title
  libgl1-mesa-dri libglx-mesa0 libegl-mesa0 fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
