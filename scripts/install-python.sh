#!/usr/bin/env bash
# Builds the zelkit Python module for an interpreter and installs it, with the libraries it
# needs, into that interpreter's site folder: afterwards `PYTHON -c "import zelkit"` works.
#   bash scripts/install-python.sh [PYTHON]   (default: python3, the one first on PATH)
# Nothing is fetched from a package index: pybind11 and the headers come from Debian.
set -euo pipefail
cd "$(dirname "$0")/.."
python=$(command -v "${1:-python3}") || { echo "install-python: no ${1:-python3}" >&2; exit 2; }
bash scripts/install-deps.sh
build=${ZELKIT_PYTHON_BUILD:-build-python}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELKIT_BUILD_TESTS=OFF \
  -DZELKIT_BUILD_BENCH=OFF -DZELKIT_PYTHON_EXECUTABLE="$python" -UZELKIT_PYTHON_SITE >/dev/null
targets=(--target zelkit_python)
if cmake --build "$build" --target help | grep -q '\bzelkit_webengine\b'; then
  targets+=(--target zelkit_webengine)
fi
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
cmake --install "$build" --component python
cd /
"$python" -c 'import zelkit; print("install-python: zelkit", zelkit.__version__, "for", __import__("sys").executable, "in", zelkit.__path__[0])'
