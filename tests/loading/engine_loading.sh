#!/bin/bash
# Where the library loads the webengine engine's library from, seen from the zelkit tool.
#   engine_loading.sh planted TOOL LIBZELKIT PLANTED_LIBRARY ENGINE_FILE_NAME
#     An engine library planted in the current folder and in ../lib is never loaded: with none
#     beside libzelkit the command fails naming the file it looked for and the loader's reason.
#     Neither the tool's nor the library's run path has an empty entry.
#   engine_loading.sh one-copy TOOL
#     A webengine command maps one copy of libzelkit: its initialisers run once.
set -u
mode=$1 tool=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
mkdir -p "$work/project/site" "$work/project/lib" "$work/alone"
printf '<html><body><p>one page</p></body></html>\n' >"$work/project/site/page.html"
page="file://$work/project/site/page.html"

case $mode in
planted)
    libzelkit=$3 planted=$4 file=$5
    # An empty entry of a run path is the current folder to the loader.
    for f in "$tool" "$libzelkit"; do
        runpath=$(readelf -d "$f" | sed -n 's/.*R[UN]*PATH.*\[\(.*\)\]$/\1/p')
        case ":$runpath:" in *::*) fail "$f has an empty entry in its run path: '$runpath'" ;; esac
    done
    cp "$libzelkit" "$work/alone/" || fail "cannot copy $libzelkit"
    cp "$planted" "$work/project/site/$file"
    cp "$planted" "$work/project/lib/$file"
    cd "$work/project/site" || exit 1
    export ZK_PLANTED_MARKER="$work/marker"
    # libzelkit is taken from a folder without the engine library beside it; the tool is run
    # through PATH, as the package installs it.
    out=$(PATH="$(dirname "$tool"):$PATH" LD_LIBRARY_PATH="$work/alone" \
        "$(basename "$tool")" browse "$page" --engine webengine source 2>&1)
    rc=$?
    [ -e "$work/marker" ] && fail "a library planted in the current folder or ../lib was loaded"
    [ $rc -eq 1 ] || fail "exit $rc, expected 1: $out"
    echo "$out" | grep -q "its library $file was not found beside libzelkit (in $work/alone)" ||
        fail "the error does not name the file and where it was looked for: $out"
    echo "$out" | grep -q "cannot open shared object file" || fail "no reason from the loader: $out"
    ;;
one-copy)
    cd "$work/project/site" || exit 1
    LD_DEBUG=files "$tool" browse "$page" --engine webengine source >"$work/out" 2>"$work/debug"
    rc=$?
    [ $rc -eq 0 ] || fail "exit $rc: $(grep -v '^ *[0-9]*:' "$work/debug")"
    grep -q "one page" "$work/out" || fail "no page source: $(cat "$work/out")"
    inits=$(grep -c 'calling init: .*/libzelkit\.so' "$work/debug")
    [ "$inits" -eq 1 ] || fail "libzelkit initialised $inits times"
    grep -q 'calling init: .*/libzelkit_webengine\.so' "$work/debug" ||
        fail "the engine library was not loaded"
    ;;
*) fail "unknown mode $mode" ;;
esac
echo ok
