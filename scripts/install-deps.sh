#!/usr/bin/env bash
# Installs every Debian package that building, testing and playing Slingfall needs.
# Safe to run twice: packages already present are left alone and nothing is downloaded again.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev
  libbullet-dev libsqlite3-dev nlohmann-json3-dev libtweeny-dev libglm-dev
  libepoxy-dev libegl-dev libfmt-dev libspdlog-dev libcli11-dev
  libgtest-dev libbenchmark-dev libstb-dev
  libvorbis-dev
  fonts-wqy-microhei fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri libegl-mesa0 sox
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: every package is already installed"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "install-deps: not root and no sudo; install these yourself: ${missing[*]}" >&2
    exit 1
  fi
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
