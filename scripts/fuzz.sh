#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, in build-fuzz/) and runs each on its seed
# corpus for SECONDS_PER_TARGET seconds (default 30), several targets at once.
# The seeds in fuzz/corpus/ are copied to a scratch corpus in the build folder,
# where new inputs go; crashes, leaks, time-outs and memory blow-ups are kept
# beside it and make the script fail.
#   usage: scripts/fuzz.sh [SECONDS_PER_TARGET]
#   ZELKIT_FUZZ_BUILD  build folder (default build-fuzz)
#   ZELKIT_JOBS        build jobs and targets run at once (default: all cores)
#   ZELKIT_FUZZ_ONLY   space-separated target names to run (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/install-deps.sh
seconds=${1:-30}
build=${ZELKIT_FUZZ_BUILD:-build-fuzz}
jobs=${ZELKIT_JOBS:-$(nproc)}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DZELKIT_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs" --target zelkit_fuzz_targets

# The longest input worth trying per target: a page or a file of a few pages; a
# batch script of a few dozen lines (each line may load a page).
declare -A max_len=(
  [parser]=16384 [tagparser]=4096 [configfile]=8192 [inireader]=8192 [listfile]=8192
  [codepage]=4096 [spin]=4096 [project]=8192 [litedom]=16384 [formvalues]=4096 [batch]=2048
  [url]=1024
)
targets=(${ZELKIT_FUZZ_ONLY:-parser tagparser configfile inireader listfile codepage spin project litedom formvalues batch url})

work="$root/$build/fuzz-work"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

run_target() {
  local t=$1 dir="$work/$1"
  rm -rf "$dir"
  mkdir -p "$dir/corpus" "$dir/findings"
  cp "$root/fuzz/corpus/$t/"* "$dir/corpus/"
  local rc=0
  (cd "$dir" && "$root/$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len="${max_len[$t]}" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/findings/" \
    corpus >"$dir/log" 2>&1) || rc=$?
  echo "$rc" >"$dir/rc"
}

pids=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_target "$t" &
  pids+=($!)
done
wait "${pids[@]}" || true

status=0
for t in "${targets[@]}"; do
  dir="$work/$t"
  rc=$(cat "$dir/rc" 2>/dev/null || echo 1)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$dir/log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$dir/log" | tail -1 | cut -d' ' -f2)
  # The memory after half the inputs and at the end: a run that keeps growing shows it (the
  # sanitizer's quarantine of freed memory fills up to 256 MB first).
  rss=$(sed -n 's/^#\([0-9]*\).* rss: \([0-9]*\)Mb.*/\1 \2/p' "$dir/log" | awk '{n[NR]=$1; v[NR]=$2}
    END { if (!NR) { printf "?"; exit } for (i = 1; i <= NR && n[i] < n[NR] / 2; i++) {}
      printf "%s>%sMb", v[i], v[NR] }')
  corpus=$(find "$dir/corpus" -type f | wc -l)
  findings=$(find "$dir/findings" -type f | wc -l)
  if [ "$rc" -eq 0 ] && [ "$findings" -eq 0 ]; then
    result=ok
  else
    result="FAILED (exit $rc, see $dir/log and $dir/findings/)"
    status=1
  fi
  printf 'fuzz_%-11s execs: %-9s cov: %-6s ft: %-6s corpus: %-5s rss: %-12s %s\n' \
    "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$corpus" "$rss" "$result"
done
exit $status
