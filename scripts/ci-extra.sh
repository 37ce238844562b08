#!/usr/bin/env bash
# CI's bounded extras after the test suites: every benchmark once with a short
# measuring time (figures are reported, never asserted), then every fuzz target
# for a fixed time from its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}

shopt -s nullglob
# Debian builds Google Benchmark without NDEBUG, so the library keeps its own
# checks and every program says so in its first lines. It is said once here.
debug_warning='***WARNING*** Library was built as DEBUG'
debug_said=0
for bench in "$BUILD"/bin/bench_*; do
  [ -x "$bench" ] || continue
  name=$(basename "$bench")
  echo "== $name"
  out=$(mktemp)
  if ! (cd "$BUILD/bin" && VANTOREL_BACKEND=headless "./$name" --benchmark_min_time=0.05) >"$out" 2>&1; then
    cat "$out"
    rm -f "$out"
    echo "benchmark $name failed"
    exit 1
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
    echo "== $name (60 s)"
    log="$FUZZ_BUILD/$name.log"
    if ! VANTOREL_BACKEND=headless "$target" -max_total_time=60 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$FUZZ_BUILD/$name-" "$corpus" >"$log" 2>&1; then
      tail -n 80 "$log"
      echo "fuzz target $name found a fault"
      exit 1
    fi
    grep -E '^Done [0-9]+ runs' "$log" || tail -n 3 "$log"
  done
fi
