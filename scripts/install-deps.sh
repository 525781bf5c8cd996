#!/usr/bin/env bash
# Installs every build, test and demo dependency from Debian packages.
# Idempotent: when everything is present it prints nothing and exits 0.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qcoro-qt6-dev qtkeychain-qt6-dev
  libsqlite3-dev libsimdjson-dev nlohmann-json3-dev libcurl4-openssl-dev
  libcpp-httplib-dev libcrypt-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev clang-format-14
  curl dbus dbus-x11 gnome-keyring xvfb openbox xdotool
  lintian desktop-file-utils appstream xauth
  nginx-light squid openssl libproxy-dev libproxy-tools libproxy1-plugin-gsettings gsettings-desktop-schemas
  fiu-utils libfiu-dev
  libxcb1-dev libxcb-res0-dev orca python3-pyatspi at-spi2-core
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
