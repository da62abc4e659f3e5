#!/bin/sh
# Packs and unpacks a folder of about 1 GB (many small files and a few large
# ones) with `zelkit pack` / `zelkit unpack`, beside `tar cf` / `tar xf` of the
# same folder, and prints the wall time of each step.
#
# usage: bench/pack_vs_tar.sh ZELKIT_BINARY [WORK_FOLDER] [SMALL_FILES] [LARGE_MB]
#   defaults: a temporary folder, 20000 small files of 4 KiB, 4 large files of 230 MiB
set -eu

zelkit=${1:?usage: pack_vs_tar.sh ZELKIT_BINARY [WORK_FOLDER] [SMALL_FILES] [LARGE_MB]}
work=${2:-$(mktemp -d)}
small=${3:-20000}
large_mb=${4:-230}

src="$work/src"
mkdir -p "$src"
if [ ! -f "$src/.ready" ]; then
    echo "building the folder in $src ..." >&2
    i=0
    while [ "$i" -lt "$small" ]; do
        head -c 4096 /dev/urandom >"$src/small_$i.dat"
        i=$((i + 1))
    done
    for n in 1 2 3 4; do
        head -c "$((large_mb * 1024 * 1024))" /dev/urandom >"$src/large_$n.bin"
    done
    : >"$src/.ready"  # hidden: neither tool's result depends on it
fi

now() { date +%s.%N; }
step() {
    label=$1
    shift
    sync
    t0=$(now)
    "$@"
    t1=$(now)
    echo "$label $(echo "$t1 - $t0" | bc) s"
}

rm -rf "$work/out-zelkit" "$work/out-tar" "$work/p.pro" "$work/p.pro.idx" "$work/p.tar"
step "zelkit pack  " "$zelkit" pack "$src" "$work/p.pro"
step "tar cf       " tar cf "$work/p.tar" -C "$src" --exclude=.ready .
step "zelkit unpack" "$zelkit" unpack "$work/p.pro" "$work/out-zelkit"
mkdir -p "$work/out-tar"
step "tar xf       " tar xf "$work/p.tar" -C "$work/out-tar"

# The two unpacked folders hold the same files.
diff -r "$work/out-zelkit" "$work/out-tar" >/dev/null && echo "contents identical"
echo "work folder: $work (remove it when done)" >&2
