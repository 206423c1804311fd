#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz) and runs each on a
# copy of its seed corpus for FUZZ_SECONDS seconds (default 20), all at
# once. Exits non-zero when any target finds a crash, a broken invariant, a
# leak or a hang; the input is kept in build-fuzz/findings/. A target with
# a dictionary (tests/fuzz/TARGET.dict) runs with it. The seed is
# fixed (FUZZ_SEED, default 1) so that a run can be repeated; FUZZ_SEED=0
# lets libFuzzer pick one. FUZZ_TARGETS (names separated by blanks) runs
# only those targets, so that long runs can share a machine a few at a
# time. Each target's line gives its runs, and the coverage and features
# it reached.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
seed=${FUZZ_SEED:-1}
build=build-fuzz
targets=(menufiles handback karvosh keydecoder dosnames menutext menurecord desktop)
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKARVO_FUZZ=ON -DKARVO_TESTS=OFF -DKARVO_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings="$build/findings"
mkdir -p "$findings"
declare -A pids
for t in "${targets[@]}"; do
  cp -r "tests/fuzz/corpus/$t" "$work/$t"
  dict=()
  [ -f "tests/fuzz/$t.dict" ] && dict=(-dict="tests/fuzz/$t.dict")
  "$build/tests/fuzz/fuzz_$t" "${dict[@]}" -max_total_time="$seconds" -seed="$seed" -timeout=5 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/$t-" "$work/$t" >"$work/$t.log" 2>&1 &
  pids[$t]=$!
done

failed=0
for t in "${targets[@]}"; do
  if wait "${pids[$t]}"; then
    reached=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$work/$t.log" | tail -1 || true)
    echo "fuzz $t: $(grep -Eo '^Done [0-9]+ runs in [0-9]+ second' "$work/$t.log" || echo done)${reached:+ ($reached)}"
  else
    failed=1
    echo "fuzz $t: FAILED"
    grep -v '^#' "$work/$t.log" | tail -40
  fi
done
exit $failed
