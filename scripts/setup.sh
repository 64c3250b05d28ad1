#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail
PKGS=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6 libgl-dev
  qt6-charts-dev libqt6charts6 libqt6opengl6-dev
  libgtest-dev libgmock-dev libbenchmark-dev libdeflate-dev libssl-dev
  clang libclang-rt-14-dev
  fonts-ipafont-gothic fontconfig
  xvfb xauth poppler-utils
  cups cups-client cups-filters
  qt6-translations-l10n
  libreoffice-calc libreoffice-core libreoffice-dev
  dpkg-dev desktop-file-utils appstream
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
  fc-cache -f >/dev/null 2>&1 || true
fi
