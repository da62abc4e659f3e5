#!/usr/bin/env bash
# Zelkit beside the tools people would use instead, on the same generated inputs in the same
# run: each row alternates the two commands RUNS times (default 5) and prints both medians and
# their ratio (Zelkit / peer; below 1 is faster, for sites/s above 1 is faster). Peers missing
# here are installed from Debian or npm; a row whose peer cannot be installed says so and is
# skipped. The spin and extraction rows come from bench/compare_spin_extract.sh when present.
# With BEFORE set to another build's zelkit, the tool rows also run that one in the same
# alternation and print its median ("before"). ROWS names the groups of rows to run (spin,
# start, sort, dedupe, transfers, forms; all by default).
#   [BEFORE=OLD_ZELKIT] [ROWS="transfers ..."] bench/compare.sh [BUILD_DIR] [RUNS]
#   (defaults: build, 5)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
tool="$build/cli/zelkit"
for f in "$tool" "$build/bench/bench_dedupe" "$build/bench/bench_browser"; do
  [[ -x $f ]] || { echo "missing $f: build the tool and the benches first" >&2; exit 2; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Installs Debian packages that are missing; false when that cannot be done.
have_debian() {
  local missing=()
  for p in "$@"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  local sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo -n)
  echo "installing ${missing[*]}" >&2
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null 2>&1
}

# Installs the npm packages of a folder of bench/peers; false when that cannot be done.
have_npm() {
  local dir=$1
  [[ $dir/node_modules/.package-lock.json -nt $dir/package.json ]] && return 0
  command -v npm >/dev/null || have_debian npm || return 1
  (cd "$dir" && npm install --no-audit --no-fund >/dev/null 2>&1)
}

skip() { printf '%-52s skipped: %s\n' "$1" "$2"; }

# True when the group of rows is to run.
wanted() { [[ -z ${ROWS:-} || " $ROWS " == *" $1 "* ]]; }

# Runs a command once, its output discarded; prints "microseconds peak-KB". It starts with no
# writes of the runs before it pending (the transfer rows write 200 MB a run), so neither
# command of a row pays for flushing the other's.
measure() {
  local t0 t1
  sync
  t0=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$work/rss" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
  t1=$(date +%s%N)
  echo "$(( (t1 - t0) / 1000 )) $(cat "$work/rss")"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# row NAME UNIT: reads "zelkit peer [before]" lines and prints the medians and zelkit / peer.
row() {
  local name=$1 unit=$2
  awk -v name="$name" -v unit="$unit" '
    { z[NR] = $1; p[NR] = $2; b[NR] = $3; if (NF > 2) before = 1 }
    function med(a, n,   i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END {
      zm = med(z, NR); pm = med(p, NR)
      printf "%-52s zelkit %9.3f %-6s peer %9.3f %-6s ratio %5.2fx", name, zm, unit, pm, unit, zm / pm
      if (before) printf "   before %9.3f %s", med(b, NR), unit
      printf "\n"
    }'
}

# pair NAME ZCMD... -- PCMD...: alternates the commands RUNS times and prints a time row and a
# peak memory row. With BEFORE, the Zelkit command also runs with that tool in its place.
pair() {
  local name=$1; shift
  local z=() p=() b=()
  while [[ $1 != -- ]]; do
    z+=("$1")
    b+=("${1/#$tool/${BEFORE:-$tool}}")
    shift
  done
  shift
  p=("$@")
  : >"$work/pair"
  # One run of each first, untimed: this machine pages out what has not been used for a
  # minute, and the first run after would time reading it back from disk.
  measure "${z[@]}" >/dev/null
  measure "${p[@]}" >/dev/null
  [[ -n ${BEFORE:-} ]] && measure "${b[@]}" >/dev/null
  for _ in $(seq "$runs"); do
    read -r zt zm < <(measure "${z[@]}")
    read -r pt pm < <(measure "${p[@]}")
    if [[ -n ${BEFORE:-} ]]; then
      read -r bt bm < <(measure "${b[@]}")
      echo "$zt $pt $zm $pm $bt $bm" >>"$work/pair"
    else
      echo "$zt $pt $zm $pm" >>"$work/pair"
    fi
  done
  awk '{ print $1 / 1e6, $2 / 1e6, (NF > 4 ? $5 / 1e6 : "") }' "$work/pair" | row "$name, time" s
  awk '{ print $3 / 1024, $4 / 1024, (NF > 4 ? $6 / 1024 : "") }' "$work/pair" | row "$name, peak memory" MB
}

echo "Zelkit beside its peers: medians of $runs alternating runs, $(nproc) cores, $(date -u +%F)"

# Spin and extraction.
if wanted spin; then
if [[ -x $here/compare_spin_extract.sh ]]; then
  # Their peers: lxml and the npm spintax packages of bench/peers.
  have_debian python3-lxml || echo "python3-lxml cannot be installed" >&2
  have_npm "$here/peers" || echo "the npm packages of bench/peers cannot be installed" >&2
  "$here/compare_spin_extract.sh" "$build" "$runs"
else
  skip "spin and extraction rows" "bench/compare_spin_extract.sh is not in this tree"
fi
fi

# Start-up: 20 starts a sample, so the figure is a time per start.
if wanted start; then
have_debian curl || true
if command -v curl >/dev/null; then
  : >"$work/start"
  starts() {
    local t0 t1
    t0=$(date +%s%N)
    for _ in $(seq 20); do "$@" >/dev/null; done
    t1=$(date +%s%N)
    echo $(( (t1 - t0) / 20000 ))
  }
  for _ in $(seq "$runs"); do
    z=$(starts "$tool" --help)
    c=$(starts curl --version)
    b=$([[ -n ${BEFORE:-} ]] && starts "$BEFORE" --help || true)
    echo "$z $c $b" >>"$work/start"
  done
  awk '{ print $1 / 1000, $2 / 1000, (NF > 2 ? $3 / 1000 : "") }' "$work/start" |
    row "start-up (zelkit --help, curl --version)" ms
  loaded() {
    local so mem web
    so=$(LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -c 'calling init' || true)
    mem=$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1)
    web=$(LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -c 'file=.*WebEngine' || true)
    echo "$so shared objects, $((mem / 1024)) MB, Qt WebEngine $([[ $web -gt 0 ]] && echo loaded || echo "not loaded")"
  }
  printf '%-52s zelkit %s; curl %s\n' "start-up, what is loaded" "$(loaded "$tool" --help)" \
    "$(loaded curl --version)"
  [[ -n ${BEFORE:-} ]] && printf '%-52s before %s\n' "" "$(loaded "$BEFORE" --help)"
else
  skip "start-up" "curl cannot be installed"
fi
fi

# Natural sort of 1,000,000 lines.
if wanted sort; then
if have_debian coreutils; then
  /usr/bin/python3 - "$work/sort.txt" <<'EOF'
import random, sys
r = random.Random(17)
words = ["alpha", "Beta", "gamma", "Delta", "file", "Chapter", "item", "x", "Zeta", "page"]
with open(sys.argv[1], "w") as f:
    for i in range(1000000):
        f.write(f"{r.choice(words)} {r.randint(0, 100000)}-{r.choice(words)}{r.randint(0, 999)}.{r.randint(0, 20)}\n")
EOF
  pair "natural sort, 1,000,000 lines (sort -V)" sh -c '"$0" results sort "$1" >/dev/null' "$tool" "$work/sort.txt" \
    -- sh -c 'LC_ALL=C sort -V --parallel=1 "$0" >/dev/null' "$work/sort.txt"
else
  skip "natural sort" "GNU sort cannot be installed"
fi
fi

# Duplicates ignoring case, 1,000,000 lines.
if wanted dedupe; then
"$build/bench/bench_dedupe" --write-data "$work/lines.txt" >/dev/null
for awk_peer in mawk gawk; do
  if have_debian "$awk_peer"; then
    "$awk_peer" '!seen[tolower($0)]++' "$work/lines.txt" >"$work/awk.txt"
    "$tool" list dedupe "$work/lines.txt" >"$work/zk.txt"
    cmp -s "$work/awk.txt" "$work/zk.txt" || echo "dedupe: zelkit and $awk_peer differ" >&2
    pair "dedupe ignoring case, 1,000,000 lines ($awk_peer)" \
      sh -c '"$0" list dedupe "$1" >/dev/null' "$tool" "$work/lines.txt" \
      -- sh -c '"$0" "!seen[tolower(\$0)]++" "$1" >/dev/null' "$awk_peer" "$work/lines.txt"
  else
    skip "dedupe ($awk_peer)" "$awk_peer cannot be installed"
  fi
done
fi

# Transfers of 200 MB on loopback, against Python's servers.
if wanted transfers; then
port_from_log() {
  local log=$1 pattern=$2 port=
  for _ in $(seq 100); do
    port=$(grep -oE "$pattern" "$log" 2>/dev/null | grep -oE '[0-9]+$' | head -1 || true)
    [[ -n $port ]] && { echo "$port"; return; }
    sleep 0.1
  done
  return 1
}
mkdir -p "$work/served" "$work/out"
head -c $((200 * 1024 * 1024 * 3 / 4)) /dev/urandom | base64 -w 76 >"$work/served/big.txt"
if command -v curl >/dev/null; then
  /usr/bin/python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/served" >"$work/http.log" 2>&1 &
  pids+=($!)
  http_port=$(port_from_log "$work/http.log" 'port [0-9]+')
  url="http://127.0.0.1:$http_port/big.txt"
  pair "fetch 200 MB page to a file (curl -o)" sh -c '"$0" fetch "$1" >"$2"' "$tool" "$url" "$work/out/zk.txt" \
    -- curl -sS -o "$work/out/curl.txt" "$url"
  cmp -s "$work/served/big.txt" "$work/out/zk.txt" || echo "fetch: the copy differs" >&2
  page_mb=$(( $(stat -c %s "$work/served/big.txt") / 1048576 ))
  printf '%-52s %d MB (goal for the peak: 2.5x, %d MB)\n' "fetch, the page" "$page_mb" \
    "$(( page_mb * 5 / 2 ))"

  if have_debian python3-pyftpdlib; then
    /usr/bin/python3 -u -m pyftpdlib -i 127.0.0.1 -p 0 -d "$work/served" -u bench -P bench-pass -w \
      >"$work/ftp.log" 2>&1 &
    pids+=($!)
    ftp_port=$(port_from_log "$work/ftp.log" '127\.0\.0\.1:[0-9]+')
    printf 'bench-pass\n' >"$work/password"
    chmod 600 "$work/password"
    pair "ftp put 200 MB (curl -T)" "$tool" ftp put --host 127.0.0.1 --port "$ftp_port" --user bench \
      --password-file "$work/password" --local "$work/served/big.txt" --remote /up_zk.txt \
      -- curl -sS --user bench:bench-pass -T "$work/served/big.txt" "ftp://127.0.0.1:$ftp_port/up_curl.txt"
    cmp -s "$work/served/big.txt" "$work/served/up_zk.txt" || echo "ftp put: the copy differs" >&2
  else
    skip "ftp put" "python3-pyftpdlib cannot be installed"
  fi
else
  skip "fetch and ftp put" "curl cannot be installed"
fi
fi

# Forms: open, fill five fields, submit, read, a new browser per site (sites/s; above 1 wins).
if wanted forms; then
if have_debian python3-mechanize; then
  : >"$work/forms"
  for _ in $(seq "$runs"); do
    XDG_RUNTIME_DIR=$work "$build/bench/bench_browser" 200 2>/dev/null >"$work/browser.txt" || true
    lite=$(awk -F'= ' '/^lite, new browser per site/ { print $2 + 0 }' "$work/browser.txt")
    mech=$(awk -F'= ' '/^mechanize:/ { print $2 + 0 }' "$work/browser.txt")
    web=$(awk -F'= ' '/^webengine, new browser per site/ { print $2 + 0 }' "$work/browser.txt")
    echo "$lite $mech ${web:-0}" >>"$work/forms"
  done
  awk '{ print $1, $2 }' "$work/forms" | row "forms, lite vs mechanize (sites/s)" site/s
else
  skip "forms, lite" "python3-mechanize cannot be installed"
fi
if have_debian chromium && have_npm "$here/peers/forms"; then
  if [[ -s $work/forms ]] && awk '$3 > 0 { found = 1 } END { exit !found }' "$work/forms"; then
    for mode in page evaluate; do
      : >"$work/pw"
      for i in $(seq "$runs"); do
        s=$(node "$here/peers/forms/forms_playwright.js" "$mode" 20 2>/dev/null || echo 0)
        web=$(sed -n "${i}p" "$work/forms" | awk '{ print $3 }')
        awk -v s="$s" -v w="$web" 'BEGIN { print w, (s > 0 ? 20 / s : 0) }' >>"$work/pw"
      done
      row "forms, webengine vs Playwright ($mode) (sites/s)" site/s <"$work/pw"
    done
  else
    skip "forms, webengine" "the webengine engine cannot run here"
  fi
else
  skip "forms, webengine" "chromium or playwright-core cannot be installed"
fi
fi
