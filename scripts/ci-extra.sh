#!/usr/bin/env bash
# CI's bounded extras after the test suites: every benchmark once with a short
# measuring time (figures are reported, never asserted), then every fuzz target
# for a fixed time from its seed corpus.
#   ci-extra.sh [bench|fuzz]    (default: both, benchmarks first)
# Each benchmark program and each fuzz target says how long it took. JOBS
# compile jobs build the fuzz targets (default: the processors); they run side
# by side, FUZZ_JOBS at once (default: half the processors), each for its own
# 30 s: the list grows by a target a game, and one after another they would
# take 30 s each.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
what=${1:-all}
case $what in
  all | bench | fuzz) ;;
  *)
    echo "usage: ci-extra.sh [bench|fuzz]" >&2
    exit 2
    ;;
esac

shopt -s nullglob
run_benchmarks() {
  # Debian builds Google Benchmark without NDEBUG, so the library keeps its own
  # checks and every program says so in its first lines. It is said once here.
  local debug_warning='***WARNING*** Library was built as DEBUG'
  local debug_said=0 bench name out start
  for bench in "$BUILD"/bin/bench_*; do
    [ -x "$bench" ] || continue
    name=$(basename "$bench")
    echo "== $name"
    out=$(mktemp)
    start=$SECONDS
    if ! (cd "$BUILD/bin" && VANTOREL_BACKEND=headless "./$name" --benchmark_min_time=0.05) >"$out" 2>&1; then
      cat "$out"
      rm -f "$out"
      echo "benchmark $name failed"
      return 1
    fi
    if [ $debug_said -eq 0 ] && grep -qF "$debug_warning" "$out"; then
      debug_said=1
      echo "note: the benchmark library says it \"was built as DEBUG\": Debian's libbenchmark is built"
      echo "  without NDEBUG, so its own assertions are compiled in. They run only where the library starts"
      echo "  and stops a batch of iterations; the measured loop (for (auto _ : state)) is inline in our"
      echo "  own code, built with our flags. The figures are read against a peer measured in the same run"
      echo "  (BM_SDL/..., BM_MemcpyFrame) under the same library, so the warning does not change them."
    fi
    grep -vF "$debug_warning" "$out" || true
    rm -f "$out"
    echo "($name took $((SECONDS - start)) s)"
  done
}

FUZZ_BUILD=build-fuzz
# One target from its corpus; its status goes to <name>.status beside its log.
fuzz_one() {
  local target=$1 name corpus
  name=$(basename "$target")
  corpus="$FUZZ_BUILD/corpus/$name"
  mkdir -p "$corpus"
  cp -n "$FUZZ_BUILD/seeds/$name"/* "$corpus"/ 2>/dev/null || true
  local status=0
  VANTOREL_BACKEND=headless "$target" -max_total_time=30 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$FUZZ_BUILD/$name-" "$corpus" >"$FUZZ_BUILD/$name.log" 2>&1 || status=$?
  echo $status >"$FUZZ_BUILD/$name.status"
}

run_fuzzing() {
  [ -d fuzz ] && command -v clang++ >/dev/null 2>&1 || {
    echo "fuzzing skipped: no clang++"
    return 0
  }
  local start=$SECONDS
  cmake -S . -B "$FUZZ_BUILD" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVANTOREL_FUZZ=ON -DVANTOREL_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  if ! cmake --build "$FUZZ_BUILD" -j "${JOBS:-$(nproc)}" --target fuzz_targets >"$FUZZ_BUILD/build.log" 2>&1; then
    tail -n 60 "$FUZZ_BUILD/build.log"
    echo "the fuzz targets did not build"
    return 1
  fi
  echo "(the fuzz targets built in $((SECONDS - start)) s)"
  local at_once=${FUZZ_JOBS:-$(($(nproc) / 2))}
  [ "$at_once" -ge 1 ] || at_once=1
  local targets=() target
  for target in "$FUZZ_BUILD"/bin/fuzz_*; do
    [ -x "$target" ] || continue
    [ -d "$FUZZ_BUILD/seeds/$(basename "$target")" ] || continue  # generators and helpers have no corpus
    targets+=("$target")
    rm -f "$FUZZ_BUILD/$(basename "$target").status"
  done
  start=$SECONDS
  for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n || true; done
    fuzz_one "$target" &
  done
  wait
  local faults=0 name log
  for target in "${targets[@]}"; do
    name=$(basename "$target")
    log="$FUZZ_BUILD/$name.log"
    echo "== $name (30 s)"
    if [ "$(cat "$FUZZ_BUILD/$name.status" 2>/dev/null)" != 0 ]; then
      tail -n 80 "$log"
      echo "fuzz target $name found a fault"
      faults=$((faults + 1))
      continue
    fi
    grep -E '^Done [0-9]+ runs' "$log" || tail -n 3 "$log"
  done
  echo "(${#targets[@]} fuzz targets, $at_once at once, ran in $((SECONDS - start)) s)"
  [ $faults -eq 0 ]
}

if [ "$what" != fuzz ]; then run_benchmarks; fi
if [ "$what" != bench ]; then run_fuzzing; fi
