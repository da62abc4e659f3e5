#!/usr/bin/env bash
# What waiting costs: `zelkit batch` on site lines of a loopback site that takes 50 ms a page,
# at pause scales 1, 0.01, 0.001 and 0.0001, with the CPU time the process used (user and
# system) beside its wall time. A wait that blocks on the event dispatcher uses a few percent
# of the wall time at every scale; one that polls the clock keeps a core busy (CPU = wall).
#   bench/bench_wait_cpu.sh [BUILD_DIR] [SITE_DELAY_MS]
# BEFORE=OTHER/zelkit runs an older tool on the same batches, alternating with this one.
set -euo pipefail
build=${1:-build}
delay=${2:-50}
root=$(cd "$(dirname "$0")/.." && pwd)
tool="$build/cli/zelkit"
[[ -x $tool ]] || { echo "missing $tool: build the zelkit_tool target" >&2; exit 2; }
tools=("$tool")
[[ -n ${BEFORE:-} ]] && tools+=("$BEFORE")

work=$(mktemp -d)
site=
cleanup() {
  [[ -n $site ]] && kill "$site" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

/usr/bin/python3 -u "$root/scripts/loopback_site.py" --delay-ms "$delay" >"$work/site.log" &
site=$!
for _ in $(seq 100); do
  port=$(sed -n 's/^port //p' "$work/site.log")
  [[ -n $port ]] && break
  sleep 0.1
done
[[ -n $port ]] || { echo "the loopback site did not start" >&2; exit 1; }

mkdir "$work/forms"
printf 'Hello <b>\r\n</b> and\r\n' >"$work/forms/hello.txt"
# The site lines of a scale: fewer where each line waits whole seconds.
script() {
  local lines=$1 file="$work/sites-$1.batch"
  for n in $(seq 0 $((lines - 1))); do
    printf 'http://127.0.0.1:%s/page?n=%s\r\nextract;hello.txt;False;False\r\n' "$port" "$n"
  done >"$file"
  echo "$file"
}

# "CPU WALL" in seconds for one run: the process's user and system time, and its wall time.
measure() {
  /usr/bin/time -f '%U %S %e' -o "$work/time" "$@" >/dev/null 2>"$work/err" || true
  awk '{ print $1 + $2, $3 }' "$work/time"
}

printf '%-8s %-6s %-44s %9s %9s %7s\n' scale lines tool "cpu s" "wall s" "cpu %"
for row in "1 2" "0.01 10" "0.001 30" "0.0001 30"; do
  read -r scale lines <<<"$row"
  file=$(script "$lines")
  for t in "${tools[@]}"; do
    read -r cpu wall < <(measure "$t" batch "$file" --forms "$work/forms" --pause-scale "$scale")
    printf '%-8s %-6s %-44s %9.2f %9.2f %6.0f%%\n' "$scale" "$lines" "$t" "$cpu" "$wall" \
      "$(echo "100 * $cpu / $wall" | bc -l)"
  done
done
