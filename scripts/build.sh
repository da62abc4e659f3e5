#!/usr/bin/env bash
# Installs what is missing, then configures and builds in build/: everything, or only the
# targets named (scripts/build.sh zelkit_tool builds the library and the tool).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j "$(nproc)" "${targets[@]}"
