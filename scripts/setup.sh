#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; installs nothing when all are there.
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-multimedia-dev libxcb-ewmh-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-ipafont-gothic qt6-translations-l10n
  libgtest-dev libbenchmark-dev
  sox libsox-fmt-mp3 lame
  qqwing xvfb xauth
  dpkg-dev desktop-file-utils
  clang-14 libclang-rt-14-dev clang-tidy-14
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
