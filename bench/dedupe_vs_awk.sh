#!/usr/bin/env bash
# Removing repeats from 1,000,000 short lines: awk's classic one-liner beside
# `zelkit list dedupe` (what loading the list and RemoveDuplicates keep, printed as it is read) and the in-memory
# RemoveDuplicates benchmark, on the same data. Checks that both keep the same lines.
#   bench/dedupe_vs_awk.sh [BUILD_DIR]   (default: build)
set -euo pipefail
build=${1:-build}
bench="$build/bench/bench_dedupe"
tool="$build/cli/zelkit"
for f in "$bench" "$tool"; do
  [[ -x $f ]] || { echo "missing $f: build the bench_dedupe and zelkit_tool targets" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-data "$work/lines.txt"
echo "data: $(wc -l <"$work/lines.txt") lines, $(wc -c <"$work/lines.txt") bytes"

# Seconds taken by a command, best of three runs.
best_of_3() {
  local best=
  for _ in 1 2 3; do
    local t0 t1
    t0=$(date +%s.%N)
    "$@" || { echo "failed: $*" >&2; return 1; }
    t1=$(date +%s.%N)
    best=$(awk -v a="$t0" -v b="$t1" -v m="$best" 'BEGIN { d = b - a; if (m == "" || d < m) m = d; printf "%.3f", m }')
  done
  echo "$best"
}
awk_s=$(best_of_3 sh -c 'awk "!seen[tolower(\$0)]++" "$1" >"$2"' _ "$work/lines.txt" "$work/awk.txt")
zk_s=$(best_of_3 sh -c '"$0" list dedupe "$1" >"$2"' "$tool" "$work/lines.txt" "$work/zelkit.txt")
echo "awk '!seen[tolower(\$0)]++'   $awk_s s   ($(awk -W version 2>/dev/null | head -1 || echo awk))"
echo "zelkit list dedupe           $zk_s s   (the first item of each key, as RemoveDuplicates keeps)"

if cmp -s "$work/awk.txt" "$work/zelkit.txt"; then
  echo "same result: $(wc -l <"$work/awk.txt") lines kept"
else
  echo "results differ" >&2
  exit 1
fi

"$bench" --benchmark_filter=. --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
