#!/bin/sh
# Reads every page of a corpus of real documentation (a few hundred HTML pages made by Sphinx,
# DocBook and texi2html, installed from Debian) with both browser engines, scripting off, and
# prints the pages whose links, forms or fields differ.
#   tests/parity/corpus.sh [build folder]   (default: build)
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$here/build"}
packages="python3.11-doc python-bs4-doc developers-reference debian-reference-en maint-guide bash-doc"
missing=
for p in $packages; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
    apt-get install -y --no-install-recommends $missing >/dev/null
fi
# One folder of links to each package's pages, so the corpus is these pages and nothing else.
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
ln -s /usr/share/doc/python3.11/html "$corpus/python3.11"
ln -s /usr/share/doc/python-bs4-doc/html "$corpus/bs4"
ln -s /usr/share/developers-reference "$corpus/developers-reference"
ln -s /usr/share/debian-reference "$corpus/debian-reference"
ln -s /usr/share/doc/maint-guide/html "$corpus/maint-guide"
ln -s /usr/share/doc/bash "$corpus/bash"
ZK_PARITY_CORPUS="$corpus" QT_QPA_PLATFORM=offscreen \
    "$build/tests/test_browser" --gtest_filter=EngineParity.RealPagesReadTheSameWithScriptingOff \
    | grep --line-buffered -E '^(DIFFERS|[0-9]+ pages)'
