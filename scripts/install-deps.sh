#!/usr/bin/env bash
# Installs the Debian packages KARVO needs to build, test and run.
set -euo pipefail
packages=(g++ cmake make pkg-config libsodium-dev libsqlite3-dev libtomlplusplus-dev libgtest-dev googletest
          libncurses-dev tmux python3 python3-pyte bc dialog whiptail clang libclang-rt-dev
          dpkg-dev groff-base man-db screen)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
