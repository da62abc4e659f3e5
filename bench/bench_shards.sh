#!/usr/bin/env bash
# A batch of 200 site lines (each opened, its text extracted, a message on the outcome) against
# the loopback site, run as one process and as 8 shares (--shard K/8) under GNU parallel on this
# machine: prints both wall times and the speed-up, and checks that the shares' merged records
# are the single run's. Each figure is the best of three runs.
#   bench/bench_shards.sh [BUILD_DIR] [SITE_LINES] [SHARES] [SITE_DELAY_MS] [PAUSE_SCALE]
#   (defaults: build, 200, 8, 50, 0.01: a site that takes 50 ms a page, pauses of 10 ms)
set -euo pipefail
build=${1:-build}
lines=${2:-200}
shares=${3:-8}
delay=${4:-50}
scale=${5:-0.01}
root=$(cd "$(dirname "$0")/.." && pwd)
tool="$build/cli/zelkit"
[[ -x $tool ]] || { echo "missing $tool: build the zelkit_tool target" >&2; exit 2; }
parallel --version 2>/dev/null | grep -q 'GNU parallel' ||
  { echo "missing GNU parallel (scripts/install-deps.sh installs it)" >&2; exit 2; }

work=$(mktemp -d)
site=
cleanup() {
  [[ -n $site ]] && kill "$site" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

python3 -u "$root/scripts/loopback_site.py" --delay-ms "$delay" >"$work/site.log" &
site=$!
for _ in $(seq 100); do
  port=$(sed -n 's/^port //p' "$work/site.log")
  [[ -n $port ]] && break
  sleep 0.1
done
[[ -n $port ]] || { echo "the loopback site did not start" >&2; exit 1; }

mkdir "$work/forms"
printf 'Hello <b>\r\n</b> and\r\n' >"$work/forms/hello.txt"
for n in $(seq 0 $((lines - 1))); do
  printf 'http://127.0.0.1:%s/page?n=%s\r\nextract;hello.txt;False;False\r\nmsg;site %s done\r\n' \
    "$port" "$n" "$n"
done >"$work/sites.batch"
batch=("$tool" batch "$work/sites.batch" --forms "$work/forms" --json --pause-scale "$scale")

# The best wall time of three runs of the command, in seconds.
best_of_three() {
  local best=
  for _ in 1 2 3; do
    local start end t
    start=$(date +%s.%N)
    "$@"
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [[ -z $best ]] || (($(echo "$t < $best" | bc -l))); then best=$t; fi
  done
  echo "$best"
}

one() { "${batch[@]}" >"$work/one.jsonl"; }
sharded() {
  seq 0 $((shares - 1)) | parallel -j"$shares" "${batch[@]}" --shard {}/"$shares" >"$work/shares.jsonl"
}
t1=$(best_of_three one)
tn=$(best_of_three sharded)

"$tool" results merge "$work/one.jsonl" | sort >"$work/a"
"$tool" results merge "$work/shares.jsonl" | sort >"$work/b"
if ! cmp -s "$work/a" "$work/b"; then
  echo "the shares' merged records differ from the single run's" >&2
  exit 1
fi
records=$(wc -l <"$work/a")
cores=$(nproc)
printf 'batch of %d site lines (site %d ms a page, pause scale %s, %d cores): %d records\n' \
  "$lines" "$delay" "$scale" "$cores" "$records"
printf '  1 process   %7.2f s\n' "$t1"
printf '  %d shares    %7.2f s   (GNU parallel -j%d)\n' "$shares" "$tn" "$shares"
printf '  speed-up    %7.2f x\n' "$(echo "$t1 / $tn" | bc -l)"
