#!/usr/bin/env bash
# Sets up everything and runs every test: the layer check first
# (scripts/check-layers.py); warnings are errors and the tests run under
# AddressSanitizer and UndefinedBehaviorSanitizer; the fuzz targets run for
# a few seconds each first (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# No include reaches a layer it must not, no system header outside host/.
python3 scripts/check-layers.py
build=build-test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKARVO_WERROR=ON -DKARVO_SANITIZE=ON \
  -DKARVO_TESTS=ON -DKARVO_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A short bounded fuzz run of the file loaders, the hand-back reader, the
# command processor's line handling, the terminal input decoder, the DOS
# names with their store, the menu text importer and the desktop entries.
FUZZ_SECONDS=${FUZZ_SECONDS:-15} scripts/fuzz.sh
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
