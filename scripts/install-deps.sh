#!/usr/bin/env bash
# Installs the Debian packages KARVO needs:
#
#     scripts/install-deps.sh         to build, test and benchmark (scripts/test.sh)
#     scripts/install-deps.sh demo    to build the programs and run the demo menu
#                                     (scripts/demo.sh)
set -euo pipefail
build=(g++ cmake make pkg-config libsodium-dev libsqlite3-dev libtomlplusplus-dev libncurses-dev)
# The demo menu's calculator, NUMRO, is a bc session.
demo=(bc)
# The tests (GoogleTest; tmux, Python and pyte for the end-to-end suite;
# clang and its runtime for the fuzz targets; dpkg-dev, lintian, groff,
# man-db and mandoc for the package and its man pages; GNU screen for the
# terminal it is), and the peers the benchmarks measure against.
tests=(libgtest-dev googletest tmux python3 python3-pyte clang libclang-rt-dev
       dpkg-dev lintian groff-base man-db mandoc screen dialog whiptail)
case "${1:-all}" in
  demo) packages=("${build[@]}" "${demo[@]}") ;;
  all) packages=("${build[@]}" "${demo[@]}" "${tests[@]}") ;;
  *) echo "usage: $0 [demo]" >&2; exit 2 ;;
esac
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
