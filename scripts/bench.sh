#!/usr/bin/env bash
# Builds a Release tree in build-bench (the libraries linked shared, as
# Debian ships them) and measures what a user of KARVO waits for, through
# a pseudo-terminal, side by side with Debian's dialog and whiptail: every
# start path, the launch round trip, each with the terminal's answers
# delayed 0, 1, 5 and 20 ms and never answered, a cold start, the crowded
# menu directory against the empty one, karvo0 against ls -l, and the rest
# of bench/README.md. Prints the table, writes bench/RESULTS.md and the
# summary in the README's Performance section.
#
#   scripts/bench.sh [--cpus LIST] [bench_terminal.py options]
#
# --cpus pins the bench and everything it starts to those processors
# (taskset), away from the other work of a shared machine.
set -euo pipefail
cd "$(dirname "$0")/.."
cpus=
if [[ ${1:-} == --cpus ]]; then
  cpus=$2
  shift 2
fi
build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKARVO_TESTS=OFF -DKARVO_BENCH=ON \
  -DKARVO_STATIC_RUNTIME=OFF >/dev/null
cmake --build "$build" -j"$(( $(nproc) < 6 ? $(nproc) : 6 ))" --target karvo karvo0 karvosh bench_password >/dev/null
# The terminal emulation needs pyte (python3-pyte); take the Python that has it.
python=python3
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import pyte' 2>/dev/null; then python=$candidate; break; fi
done
run=("$python" bench/bench_terminal.py --bin "$build/bin" --out bench/RESULTS.md --summary README.md "$@")
if [[ -n $cpus ]]; then
  taskset -c "$cpus" "${run[@]}"
else
  "${run[@]}"
fi
