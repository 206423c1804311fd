#!/usr/bin/env bash
# Builds a Release tree in build-bench and measures KARVO: start-up against
# Debian's dialog, idle processor time, bytes per highlight move, the launch
# round trip, a password check and a 2000-entry listing. Prints the table
# and writes it to bench/RESULTS.md.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKARVO_TESTS=OFF -DKARVO_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target karvo karvo0 karvosh bench_password bench_listing >/dev/null
python3 bench/bench_terminal.py --bin "$build/bin" --out bench/RESULTS.md "$@"
