#!/usr/bin/env bash
# Builds a Release tree in build-bench and measures what a user of KARVO
# waits for, through a pseudo-terminal, side by side with Debian's dialog
# and whiptail: start to the complete first frame, its bytes, a highlight
# move, the launch round trip, Esc closing a dialog, wake-ups while idle,
# karvo0 on 2000, 20 000 and 100 000 programs against ls -l, karvosh /C
# true and a password check. Prints the table, writes bench/RESULTS.md and
# puts a summary into the README's Performance section.
#
#     scripts/bench.sh [--runs N ...]     the whole bench (options of bench/bench_terminal.py)
#     scripts/bench.sh --static [--runs N]
#                                         the start and the launch round trip of the
#                                         shared build against the static one
#                                         (-DKARVO_STATIC_RUNTIME=ON, in build-bench-static),
#                                         interleaved; prints the table only
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKARVO_TESTS=OFF -DKARVO_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target karvo karvo0 karvosh bench_password >/dev/null
# The terminal emulation needs pyte (python3-pyte); take the Python that has it.
python=python3
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import pyte' 2>/dev/null; then python=$candidate; break; fi
done
if [ "${1:-}" = --static ]; then
  shift
  static=build-bench-static
  cmake -S . -B "$static" -DCMAKE_BUILD_TYPE=Release -DKARVO_STATIC_RUNTIME=ON >/dev/null
  cmake --build "$static" -j"$(nproc)" --target karvo karvo0 karvosh >/dev/null
  exec "$python" bench/bench_terminal.py --bin "$build/bin" --compare "$static/bin" "$@"
fi
"$python" bench/bench_terminal.py --bin "$build/bin" --out bench/RESULTS.md --readme README.md "$@"
