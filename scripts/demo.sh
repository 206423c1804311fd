#!/usr/bin/env bash
# Builds KARVO, makes the demo menu directory and starts the menu system in
# this terminal through its command processor. It installs only what the
# programs and the demo need (scripts/install-deps.sh demo), and builds
# only the five programs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/install-deps.sh demo
echo "Building the programs in build/ ..."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target karvo karvo0 karvosh karvo-menu karvo-demo
# The demo keeps the default drive map, C: = /.
unset KARVO_DRIVES
demo="${KARVO_DEMO_DIR:-$root/demo-menu}"
mkdir -p "$demo"
cd "$demo"
# A fresh directory gets the demo menu, imported from its text form
# (tools/demo/demo-menu.toml): two pages of programs this system has, and
# the NUMRO calculator beside the menu.
[ -f KARVO.CNF ] || "$root/build/bin/karvo-demo" "$PWD" >/dev/null
# karvo hands itself to karvosh, which runs 1.BAT (written when missing).
exec "$root/build/bin/karvo"
