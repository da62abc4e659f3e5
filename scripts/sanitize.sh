#!/usr/bin/env bash
# Builds the library and the whole test suite with AddressSanitizer and
# UndefinedBehaviorSanitizer (gcc) in build-asan/, then runs the suite.
# Any sanitizer report fails the test that triggered it.
#   ZELKIT_ASAN_BUILD  build folder (default build-asan)
#   ZELKIT_JOBS        parallel build and test jobs (default: all cores)
# Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/install-deps.sh
build=${ZELKIT_ASAN_BUILD:-build-asan}
jobs=${ZELKIT_JOBS:-$(nproc)}

# gcc leaves float-cast-overflow out of "undefined": a double too large for its
# integer is undefined behaviour all the same.
flags="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="${CXX:-g++}" \
  -DZELKIT_BUILD_BENCH=OFF -DZELKIT_BUILD_TESTS=ON \
  -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j "$jobs"

# Leaks are checked; sanitize.supp names only third-party libraries whose
# process-lifetime allocations LeakSanitizer sees at exit.
asan="detect_leaks=1:halt_on_error=1:strict_init_order=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

# The tests that may start Chromium (the webengine engine; ctest's label "chromium") run on
# their own: Chromium's prebuilt code frees objects through a base class of another size, which
# AddressSanitizer reports as new-delete-type-mismatch, so that one check is off for them. The
# package consumer is built without the sanitizers and cannot load a sanitized library; nor can
# the Python interpreter the Python package's suite runs in.
status=0
ASAN_OPTIONS=$asan ctest --test-dir "$build" --output-on-failure -j "$jobs" \
  -LE chromium -E '^(PackageConsumer|PythonPackage)$' "$@" || status=1
ASAN_OPTIONS=$asan:new_delete_type_mismatch=0 ctest --test-dir "$build" --output-on-failure \
  -j "$jobs" -L chromium -E '^(PackageConsumer|PythonPackage)$' "$@" || status=1
exit $status
