#!/usr/bin/env bash
# Installs the Debian packages Quillon needs to build, run and test.
# Idempotent: does nothing when every package is already installed. Packages named as arguments
# are installed too (scripts/fuzz.sh asks for its compiler that way).
set -euo pipefail

PACKAGES=(
  cmake ninja-build pkg-config g++
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-utils
  libcups2-dev libzip-dev libxlsxwriter-dev libfreexl-dev libssl-dev
  fonts-arphic-ukai fonts-arphic-uming fonts-noto-cjk
  poppler-utils xvfb xauth
  cups cups-client printer-driver-cups-pdf firebird3.0-server
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
