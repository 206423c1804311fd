#!/usr/bin/env bash
# Builds a Release tree in build-bench (the default build: the libraries
# linked shared, as Debian ships them) and measures what a user of KARVO
# waits for, through a pseudo-terminal, side by side with Debian's dialog
# and whiptail: every start path, the launch round trip, each with the
# terminal's answers delayed 0, 1, 5 and 20 ms and never answered, a cold
# start, the crowded menu directory against the empty one, karvo0 against
# ls -l, and the rest of bench/README.md. Prints the table, writes
# bench/RESULTS.md and the summary in the README's Performance section.
#
#   scripts/bench.sh [--cpus LIST] [bench_terminal.py options]
#   scripts/bench.sh [--cpus LIST] --static [--runs N]
#       the start and the launch round trip of the shared build against
#       the static one (-DKARVO_STATIC_RUNTIME=ON, in build-bench-static),
#       interleaved; prints the table only
#
# --cpus pins the bench and everything it starts to those processors
# (taskset), away from the other work of a shared machine.
set -euo pipefail
cd "$(dirname "$0")/.."
pin=()
if [[ ${1:-} == --cpus ]]; then
  pin=(taskset -c "$2")
  shift 2
fi
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKARVO_TESTS=OFF -DKARVO_BENCH=ON >/dev/null
cmake --build "$build" -j"$jobs" --target karvo karvo0 karvosh bench_password >/dev/null
# The terminal emulation needs pyte (python3-pyte); take the Python that has it.
python=python3
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import pyte' 2>/dev/null; then python=$candidate; break; fi
done
if [[ ${1:-} == --static ]]; then
  shift
  static=build-bench-static
  cmake -S . -B "$static" -DCMAKE_BUILD_TYPE=Release -DKARVO_STATIC_RUNTIME=ON >/dev/null
  cmake --build "$static" -j"$jobs" --target karvo karvo0 karvosh >/dev/null
  exec "${pin[@]}" "$python" bench/bench_terminal.py --bin "$build/bin" --compare "$static/bin" "$@"
fi
exec "${pin[@]}" "$python" bench/bench_terminal.py --bin "$build/bin" --out bench/RESULTS.md --summary README.md "$@"
