#!/usr/bin/env bash
# Builds the API documentation (Doxygen) into build/docs/html; an undocumented public member,
# or any other Doxygen warning, fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target docs
echo "docs: build/docs/html/index.html"
