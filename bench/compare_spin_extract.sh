#!/usr/bin/env bash
# Spinning and extraction beside the tools users would pick instead, on the
# same generated inputs, alternating Zelkit and the peer in the same run, RUNS
# times (at least 5), and printing one line per row: both medians, the ratio
# and the goal.
#   bench/compare_spin_extract.sh [BUILD_DIR] [RUNS]   (default: build 5)
# Peers: the npm packages cnc-spintax and node-spintax (installed in
# bench/peers with npm when missing), lxml (python3-lxml, installed with
# apt-get when missing) and a strcasestr walk in C (built here with cc). A row
# whose peer cannot be had says so and is skipped.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
runs=${2:-5}
if ! [[ $runs =~ ^[0-9]+$ ]] || ((runs < 5)); then
  echo "RUNS must be a number of at least 5, not '$runs'" >&2
  exit 2
fi
spin="$build/bench/bench_spin"
extract="$build/bench/bench_extract"
for f in "$spin" "$extract"; do
  [[ -x $f ]] || { echo "missing $f: build the bench_spin and bench_extract targets" >&2; exit 2; }
done
python=/usr/bin/python3
[[ -x $python ]] || python=python3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- peers ---------------------------------------------------------------
have_node=0
if command -v node >/dev/null && command -v npm >/dev/null; then
  if [[ ! -d $here/peers/node_modules/node-spintax || ! -d $here/peers/node_modules/cnc-spintax ]]; then
    (cd "$here/peers" && npm install --no-audit --no-fund >/dev/null 2>&1) || true
  fi
  [[ -d $here/peers/node_modules/node-spintax && -d $here/peers/node_modules/cnc-spintax ]] && have_node=1
fi
have_lxml=0
if ! "$python" -c 'import lxml' 2>/dev/null; then
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo -n); fi
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    python3-lxml >/dev/null 2>&1 || true
  python=/usr/bin/python3
fi
"$python" -c 'import lxml' 2>/dev/null && have_lxml=1
have_c=0
if cc -O2 -o "$work/extract_strcasestr" "$here/peers/extract_strcasestr.c" 2>/dev/null; then have_c=1; fi

# --- helpers ---------------------------------------------------------------
# A field of one Google Benchmark run: bench_value BINARY NAME FIELD
bench_value() {
  "$1" --benchmark_filter="^$2\$" --benchmark_min_time=0.3 --benchmark_format=json 2>/dev/null |
    "$python" -c 'import json, sys; print(json.load(sys.stdin)["benchmarks"][0][sys.argv[1]])' "$3" \
      2>/dev/null
}
median() {
  printf '%s\n' "$@" | sort -g |
    awk '{ a[NR] = $1 } END { if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}
# row LABEL UNIT ZELKIT PEER_NAME PEER RATIO GOAL_TEXT GOAL_MIN
row() {
  local met
  met=$(awk -v r="$6" -v g="$8" 'BEGIN { print (r >= g) ? "met" : "NOT met" }')
  printf '%-44s zelkit %12s  %-15s %12s  %7sx  goal %s: %s\n' "$1 ($2)" "$3" "$4" "$5" "$6" "$7" "$met"
}
fmt() { awk -v v="$1" 'BEGIN { printf (v >= 100 ? "%.0f" : "%.2f"), v }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# --- spinning a flat 50-group template ------------------------------------------
if ((have_node)); then
  zk=() cnc=() nsp=()
  for ((r = 0; r < runs; ++r)); do
    zk+=("$(bench_value "$spin" BM_SpinnerSpin variants/s)")
    cnc+=("$(node "$here/peers/spin_peer.js" --peer=cnc --seconds=0.5)")
    nsp+=("$(node "$here/peers/spin_peer.js" --peer=node --seconds=0.5)")
  done
  z=$(median "${zk[@]}") c=$(median "${cnc[@]}") n=$(median "${nsp[@]}")
  row "spin flat 50 groups" "variants/s" "$(fmt "$z")" cnc-spintax "$(fmt "$c")" "$(ratio "$z" "$c")" ">= 5x" 5
  row "spin flat 50 groups" "variants/s" "$(fmt "$z")" node-spintax "$(fmt "$n")" "$(ratio "$z" "$n")" ">= 5x" 5
else
  echo "spin flat 50 groups: skipped (node and npm with cnc-spintax and node-spintax not available)"
fi

# --- spinning distinct groups, 50 to 50,000 ---------------------------------------
if ((have_node)); then
  sizes=(50 500 5000 50000)
  measured=()
  declare -A zk_us node_us
  for g in "${sizes[@]}"; do
    "$spin" --write-template="$g:$work/spin$g.txt"
    zk=() nsp=()
    for ((r = 0; r < runs; ++r)); do
      v=$(bench_value "$spin" "BM_SpinDistinctGroups/$g" variants/s || true)
      [[ -n $v ]] || break
      zk+=("$v")
      nsp+=("$(node "$here/peers/spin_peer.js" --peer=node --seconds=0.5 --template="$work/spin$g.txt")")
    done
    if ((${#zk[@]} < runs)); then
      echo "spin $g distinct groups: zelkit failed (run $spin --benchmark_filter=BM_SpinDistinctGroups/$g)"
      break
    fi
    measured+=("$g")
    zk_us[$g]=$(awk -v v="$(median "${zk[@]}")" 'BEGIN { printf "%.2f", 1e6 / v }')
    node_us[$g]=$(awk -v v="$(median "${nsp[@]}")" 'BEGIN { printf "%.2f", 1e6 / v }')
    row "spin $g distinct groups" "us/variant" "${zk_us[$g]}" node-spintax "${node_us[$g]}" \
      "$(ratio "${node_us[$g]}" "${zk_us[$g]}")" ">= 1x (faster)" 1
  done
  growth() {
    local -n us=$1
    local out="" worst=0
    for ((i = 1; i < ${#measured[@]}; ++i)); do
      local f
      f=$(ratio "${us[${measured[i]}]}" "${us[${measured[i - 1]}]}")
      out+=" x$f"
      worst=$(awk -v a="$worst" -v b="$f" 'BEGIN { print (b > a) ? b : a }')
    done
    echo "$out|$worst"
  }
  zg=$(growth zk_us) ng=$(growth node_us)
  met=$(awk -v w="${zg#*|}" 'BEGIN { print (w <= 12) ? "met" : "NOT met" }')
  printf '%-44s zelkit%s  node-spintax%s  goal <= x12 a tenfold: %s\n' \
    "spin cost growth $(IFS='>'; echo "${measured[*]}")" "${zg%|*}" "${ng%|*}" "$met"
else
  echo "spin distinct groups: skipped (node-spintax not available)"
fi

# --- extraction -------------------------------------------------------------
"$extract" --write-page="1:$work/page1.html"
zk=() lx=() cs=()
for ((r = 0; r < runs; ++r)); do
  zk+=("$(bench_value "$extract" BM_ZParserWalk/1 bytes_per_second)")
  ((have_lxml)) && lx+=("$("$python" "$here/peers/extract_lxml.py" "$work/page1.html" 1000 0.5)")
  ((have_c)) && cs+=("$("$work/extract_strcasestr" "$work/page1.html" 1000 0.5)")
done
z1=$(awk -v v="$(median "${zk[@]}")" 'BEGIN { printf "%.1f", v / 1e6 }')
if ((have_lxml)); then
  l=$(median "${lx[@]}")
  row "extract 1000 items from 1 MB" "MB/s" "$z1" lxml "$l" "$(ratio "$z1" "$l")" ">= 10x" 10
else
  echo "extract 1 MB beside lxml: skipped (python3-lxml not available)"
fi
if ((have_c)); then
  c=$(median "${cs[@]}")
  row "extract 1000 items from 1 MB" "MB/s" "$z1" "strcasestr cut" "$c" "$(ratio "$z1" "$c")" ">= 0.8x" 0.8
else
  echo "extract 1 MB beside strcasestr: skipped (no C compiler)"
fi
for mb in 10 50; do
  z1s=() zks=()
  for ((r = 0; r < runs; ++r)); do
    z1s+=("$(bench_value "$extract" BM_ZParserWalk/1 bytes_per_second)")
    zks+=("$(bench_value "$extract" "BM_ZParserWalk/$mb" bytes_per_second)")
  done
  a=$(awk -v v="$(median "${zks[@]}")" 'BEGIN { printf "%.1f", v / 1e6 }')
  b=$(awk -v v="$(median "${z1s[@]}")" 'BEGIN { printf "%.1f", v / 1e6 }')
  row "extract from $mb MB beside 1 MB" "MB/s" "$a" "zelkit 1 MB" "$b" "$(ratio "$a" "$b")" ">= 0.9x" 0.9
done
