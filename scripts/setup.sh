#!/usr/bin/env bash
# Installs the Debian 12 packages that the editor, its tests, its Debian package and its screenshots
# need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev qt6-tools-dev qt6-l10n-tools
  libgtest-dev googletest
  libudev-dev
  clang libclang-rt-14-dev
  fonts-wqy-zenhei fontconfig
  xvfb xauth imagemagick libxcb1-dev
  qt6-translations-l10n librsvg2-bin
  dpkg-dev fakeroot lintian appstream desktop-file-utils shared-mime-info
  openbox
  poppler-utils
  libcli11-dev help2man bash-completion python3-jsonschema
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
