#!/usr/bin/env bash
# Builds the library and the whole test suite with clang++ in build-clang/ (benchmarks off),
# then runs the suite: the tree must compile, warning-free, with both compilers.
#   ZELKIT_CLANG_BUILD  build folder (default build-clang)
#   ZELKIT_JOBS         parallel build and test jobs (default: all cores)
# Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${ZELKIT_CLANG_BUILD:-build-clang}
jobs=${ZELKIT_JOBS:-$(nproc)}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DZELKIT_BUILD_TESTS=ON -DZELKIT_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
