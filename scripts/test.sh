#!/usr/bin/env bash
# Sets everything up, builds everything and runs every test: once in a normal build (warnings
# as errors, the layering check among the tests) with one short run of every benchmark, all
# tests (the window's included) once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# every fuzz target for a short, bounded time (VELMOR_FUZZ_SECONDS each, 10 by default). The
# layer check and the clang-format check run first: they take seconds, so a slip fails at once.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
jobs="$(nproc)"

echo "== layer check and clang-format"
bash "$root/tests/layers/check_layers.sh" "$root"
"$root/scripts/check-format.sh"

echo "== build and test"
cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMOR_WERROR=ON
cmake --build "$root/build-test" --parallel "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$root/build-test" --output-on-failure -j "$jobs"

echo "== one short run of every benchmark"
# Each benchmark program once, each of its cases until about 10 ms have passed (at least one
# iteration): this catches a benchmark that no longer builds, fails or hangs, and measures
# nothing. The programs whose cases are whole runs of seconds run their smallest cases only.
declare -A bench_filter=(
  [whole_run_bench]='BM_RandomTable/n:10/m:1/cnf:./seed:1/|BM_Family/family:0/'
  [optimum_bench]='BM_OptimumTables/n:6/'
  [variant_search_bench]='BM_SearchVariants/n:[45]/|BM_SearchRandomTables/n:8/m:2/seed:1/'
)
for bench in "$root"/build-test/bench/*_bench; do
  name="$(basename "$bench")"
  echo "-- $name"
  QT_QPA_PLATFORM=offscreen "$bench" --benchmark_min_time=0.01 \
    --benchmark_filter="${bench_filter[$name]:-.}"
done

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer (the window's on offscreen Qt)"
# -O1, as the sanitizers' documentation advises: the differential tests are long at -O0.
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DVELMOR_WERROR=ON \
  -DVELMOR_SANITIZE=ON -DVELMOR_BENCH=OFF
cmake --build "$root/build-asan" --parallel "$jobs"
# The sanitizers make the search about twenty times slower: the stop-anywhere test takes the
# first 200 of its 1,000 seeds here (the normal build runs them all).
VELMOR_STOP_SEEDS=1:201 QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp" \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
echo "== fuzz targets, ${VELMOR_FUZZ_SECONDS:-10} s each (libFuzzer, Clang 16, with the sanitizers):"
echo "   text_int_fuzz, vlm_reader_fuzz, pipeline_fuzz, pla_reader_fuzz, engine_fuzz"
CC=clang-16 CXX=clang++-16 cmake -S "$root" -B "$root/build-fuzz" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMOR_FUZZ=ON -DVELMOR_GUI=OFF -DVELMOR_BENCH=OFF \
  -DVELMOR_FUZZ_SECONDS="${VELMOR_FUZZ_SECONDS:-10}"
cmake --build "$root/build-fuzz" --parallel "$jobs"
ctest --test-dir "$root/build-fuzz" --output-on-failure
echo "== all tests passed"
