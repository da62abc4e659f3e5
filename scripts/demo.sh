#!/usr/bin/env bash
# Installs, builds the library and the tool (nothing else), and runs the demo on its
# built-in sample.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh zelkit_tool >&2
./build/cli/zelkit demo
