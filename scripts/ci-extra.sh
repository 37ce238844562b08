#!/usr/bin/env bash
# CI's bounded extras after the test suites: every benchmark once with a short
# measuring time (figures are reported, never asserted), then every fuzz target
# for a fixed time from its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}

shopt -s nullglob
for bench in "$BUILD"/bin/bench_*; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  (cd "$BUILD/bin" && VANTOREL_BACKEND=headless "./$(basename "$bench")" --benchmark_min_time=0.05) || {
    echo "benchmark $(basename "$bench") failed"; exit 1; }
done

if [ -d fuzz ] && command -v clang++ >/dev/null 2>&1; then
  FUZZ_BUILD=build-fuzz
  cmake -S . -B "$FUZZ_BUILD" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVANTOREL_FUZZ=ON -DVANTOREL_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  if ! cmake --build "$FUZZ_BUILD" -j "$(nproc)" --target fuzz_targets >"$FUZZ_BUILD/build.log" 2>&1; then
    tail -n 60 "$FUZZ_BUILD/build.log"
    echo "the fuzz targets did not build"
    exit 1
  fi
  for target in "$FUZZ_BUILD"/bin/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    [ -d "$FUZZ_BUILD/seeds/$name" ] || continue  # generators and helpers have no corpus
    corpus="$FUZZ_BUILD/corpus/$name"
    mkdir -p "$corpus"
    cp -n "$FUZZ_BUILD/seeds/$name"/* "$corpus"/ 2>/dev/null || true
    echo "== $name (30 s)"
    log="$FUZZ_BUILD/$name.log"
    if ! VANTOREL_BACKEND=headless "$target" -max_total_time=30 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$FUZZ_BUILD/$name-" "$corpus" >"$log" 2>&1; then
      tail -n 80 "$log"
      echo "fuzz target $name found a fault"
      exit 1
    fi
    grep -E '^Done [0-9]+ runs' "$log" || tail -n 3 "$log"
  done
fi
