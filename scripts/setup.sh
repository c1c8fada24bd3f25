#!/usr/bin/env bash
# Installs what building, running and testing the game needs (Debian).
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config libsdl2-dev libgtest-dev libgmock-dev
      libbenchmark-dev libcairo2-dev libfreetype-dev fonts-dejavu-core python3
      imagemagick xvfb xdotool
      clang libclang-rt-14-dev llvm)  # the fuzz targets: clang, libFuzzer, symbolizer
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
