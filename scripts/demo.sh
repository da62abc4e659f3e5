#!/usr/bin/env bash
# Installs, builds and runs the demo on its built-in sample.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >&2
./build/cli/zelkit demo
