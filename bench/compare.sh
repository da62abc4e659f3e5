#!/usr/bin/env bash
# Zelkit beside the tools people would use instead, on the same generated inputs in the same run.
#
# Every row runs both sides ROUNDS times (default 5), alternating which one goes first, each
# pinned with taskset to the same CORES (2 to 4 of them, default 2-3), and prints the per-round
# ratio Zelkit / peer as its median with the smallest and largest round ([min-max]) beside the
# medians of both sides. A row checks that both sides produced the same output (the same bytes,
# or the same items) and FAILS otherwise; the script then exits 1. The limits a row cannot pass
# (a memmem walk for extraction, a raw loopback copy for transfers, a bare Qt program for
# start-up) are measured in the same rounds and printed beside the rows they bound. The machine's
# load (1-minute average) is printed at the start, beside every row, and at the end.
#
# Peers missing here are installed from Debian or npm; a row whose peer cannot be had says so and
# is skipped. ROWS names the groups to run: spin, extract, start, sort, dedupe, transfers, forms
# (all by default). Input sizes: SORT_LINES (10,000,000), DEDUPE_LINES ("1000000 10000000"),
# EXTRACT_MB (100), TRANSFER_MB (200). With BEFORE set to another build's zelkit, the rows that
# run the tool also run that one in the same rounds and print its median ("before").
#   [CORES=2-3] [ROWS="sort dedupe"] [BEFORE=OLD/cli/zelkit] bench/compare.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
rounds=${2:-5}
cores=${CORES:-2-3}
tool="$build/cli/zelkit"
python=/usr/bin/python3
for f in "$tool" "$build/bench/bench_dedupe" "$build/bench/bench_extract" "$build/bench/bench_spin" \
  "$build/bench/bare_qt"; do
  [[ -x $f ]] || { echo "missing $f: build the tool and the benches first" >&2; exit 2; }
done
[[ $rounds =~ ^[0-9]+$ ]] && ((rounds >= 3)) || { echo "ROUNDS must be 3 or more" >&2; exit 2; }
pinned=$(taskset -c "$cores" nproc 2>/dev/null || echo 0)
((pinned >= 2 && pinned <= 4)) || { echo "CORES must name 2 to 4 cores, not '$cores'" >&2; exit 2; }
pin=(taskset -c "$cores")

work=$(mktemp -d)
pids=()
shm=
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
  [[ -n $shm ]] && rm -rf "$shm"
  return 0
}
trap cleanup EXIT
failed=0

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

command -v cc >/dev/null || have_debian gcc || { echo "no C compiler" >&2; exit 2; }
cc -O2 -o "$work/run_usage" "$here/peers/run_usage.c"

load() { cut -d' ' -f1 /proc/loadavg; }
skip() { printf '%-48s skipped: %s\n' "$1" "$2"; }
wanted() { [[ -z ${ROWS:-} || " $ROWS " == *" $1 "* ]]; }

# Runs a pinned command once, its output to OUT; prints "microseconds peak-KB cpu-microseconds"
# as bench/peers/run_usage.c measures them. It starts with the writes of the runs before it
# flushed, so no command pays for another's.
measure() {
  local out=$1
  shift
  sync
  "${pin[@]}" "$work/run_usage" "$work/usage" "$@" >"$out" 2>"$work/stderr" ||
    { echo "failed: $* ($(head -c 300 "$work/stderr"))" >&2; return 1; }
  cat "$work/usage"
}

# report NAME UNIT SIDE PEER GOAL CHECK: reads "zelkit peer" lines (one a round) and prints both
# medians and the per-round ratio zelkit / peer (median [min-max], rounds). GOAL is "<= X",
# ">= X" or "-" (none); CHECK is what the output check found ("" when the row has none; a text
# starting with "DIFFERS" fails the row).
report() {
  local name=$1 unit=$2 side=$3 peer=$4 goal=$5 check=$6
  awk -v name="$name" -v unit="$unit" -v side="$side" -v peer="$peer" -v goal="$goal" \
    -v check="$check" -v load="$(load)" '
    function med(a, n,   i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    function num(v) { return sprintf(v >= 1000 ? "%.0f" : v >= 10 ? "%.1f" : "%.3f", v) }
    { z[NR] = $1; p[NR] = $2; r[NR] = ($2 > 0 ? $1 / $2 : 0); if (NF > 2) { b[NR] = $3; before = 1 } }
    END {
      lo = hi = r[1]
      for (i = 2; i <= NR; i++) { if (r[i] < lo) lo = r[i]; if (r[i] > hi) hi = r[i] }
      m = med(r, NR)
      verdict = ""
      if (goal != "-") {
        split(goal, g, " ")
        ok = (g[1] == "<=") ? (m <= g[2]) : (m >= g[2])
        verdict = sprintf("  goal %s: %s", goal, ok ? "met" : "NOT met")
      }
      if (check != "") verdict = verdict "  output " check
      if (before) verdict = verdict "  before " num(med(b, NR)) " " unit
      printf "%-48s %s %9s %-5s %s %9s %-5s ratio %6.3fx [%.3f-%.3f] %d rounds%s  load %s\n",
        name, side, num(med(z, NR)), unit, peer, num(med(p, NR)), unit, m, lo, hi, NR, verdict, load
    }'
}

# The result of an output check, counted as a failure when the outputs differ.
same() {
  if cmp -s "$1" "$2"; then echo "same as $3"; else echo "DIFFERS from $3"; fi
}
# Runs in a command substitution (a subshell), so the failure is kept in a file.
counted() { [[ $1 == DIFFERS* ]] && : >"$work/differs"; echo "$1"; }

# pair TAG ZCMD... -- PCMD...: ROUNDS alternated runs of both commands; writes the rounds to
# $work/TAG ("z-us p-us z-KB p-KB z-cpu p-cpu", then "b-us b-KB b-cpu" with BEFORE) and keeps
# each side's last output in $work/TAG.z and $work/TAG.p (in OUT instead of $work when set). One untimed run of each goes first:
# this machine pages out what has not been used for a while, and the first run after would time
# reading it back. With BEFORE (another build's zelkit), the Zelkit command also runs with that
# tool in its place, in the same rounds. A command set in PREPARE runs, untimed, before every round.
pair() {
  local tag=$1 z=() p=() b=() ra rb rc="" out=${OUT:-$work}
  shift
  while [[ $1 != -- ]]; do
    z+=("$1")
    b+=("${1/#$tool/${BEFORE:-$tool}}")
    shift
  done
  shift
  p=("$@")
  [[ -n ${PREPARE:-} ]] && eval "$PREPARE"
  measure "$out/$tag.z" "${z[@]}" >/dev/null
  measure "$out/$tag.p" "${p[@]}" >/dev/null
  [[ -n ${BEFORE:-} ]] && measure /dev/null "${b[@]}" >/dev/null
  : >"$work/$tag"
  for ((i = 0; i < rounds; ++i)); do
    [[ -n ${PREPARE:-} ]] && eval "$PREPARE"
    if ((i % 2 == 0)); then
      ra=$(measure "$out/$tag.z" "${z[@]}"); rb=$(measure "$out/$tag.p" "${p[@]}")
    else
      rb=$(measure "$out/$tag.p" "${p[@]}"); ra=$(measure "$out/$tag.z" "${z[@]}")
    fi
    [[ -n ${BEFORE:-} ]] && rc=$(measure /dev/null "${b[@]}")
    read -r zt zm zc <<<"$ra"
    read -r pt pm pc <<<"$rb"
    echo "$zt $pt $zm $pm $zc $pc $rc" >>"$work/$tag"
  done
}
times() { awk '{ print $1 / 1e6, $2 / 1e6, (NF > 6 ? $7 / 1e6 : "") }' "$work/$1"; }
peaks() { awk '{ print $3 / 1024, $4 / 1024, (NF > 6 ? $8 / 1024 : "") }' "$work/$1"; }
cpus() { awk '{ print $5 / 1e6, $6 / 1e6, (NF > 6 ? $9 / 1e6 : "") }' "$work/$1"; }
# The peak memory of Zelkit's side against a size in MB, as "zelkit size" lines.
peak_over() { awk -v mb="$2" '{ print $3 / 1024, mb }' "$work/$1"; }

# A field of one pinned Google Benchmark run: bench_value BINARY NAME FIELD
bench_value() {
  "${pin[@]}" "$1" --benchmark_filter="^$2\$" --benchmark_min_time=0.3 --benchmark_format=json \
    2>/dev/null | "$python" -c '
import json, sys
b = json.load(sys.stdin)["benchmarks"]
print(b[0][sys.argv[1]] if b and "error_occurred" not in b[0] else "ERROR")' "$3"
}

echo "Zelkit beside its peers: $rounds alternated rounds a row, pinned to cores $cores ($pinned of" \
  "the machine's $(nproc)), $(date -u '+%F %H:%M UTC'), load $(cut -d' ' -f1-3 /proc/loadavg) at the start"
echo "ratio = zelkit / peer: median of the rounds [smallest-largest round]"

# --- spinning: variants a second of a flat 50-group template --------------------------------
if wanted spin; then
if have_npm "$here/peers"; then
  spin=$build/bench/bench_spin
  : >"$work/spin"
  for ((i = 0; i < rounds; ++i)); do
    z=$(bench_value "$spin" BM_SpinnerSpin variants/s)
    n=$("${pin[@]}" node "$here/peers/spin_peer.js" --peer=node --seconds=0.5 || echo ERROR)
    c=$("${pin[@]}" node "$here/peers/spin_peer.js" --peer=cnc --seconds=0.5 || echo ERROR)
    echo "$z $n $c" >>"$work/spin"
  done
  # Each side checks its variants (no brace left, none empty) and reports ERROR otherwise.
  check=$(grep -q ERROR "$work/spin" && echo "DIFFERS: a side made a bad variant" ||
    echo "checked: variants whole on both sides")
  awk '{ print $1, $2 }' "$work/spin" | report "spin flat 50 groups (variants/s)" v/s zelkit node-spintax ">= 5" "$(counted "$check")"
  awk '{ print $1, $3 }' "$work/spin" | report "spin flat 50 groups (variants/s)" v/s zelkit cnc-spintax ">= 10" "$(counted "$check")"
else
  skip "spin" "the npm packages of bench/peers cannot be installed"
fi
fi

# --- extraction ----------------------------------------------------------------------------
if wanted extract; then
extract=$build/bench/bench_extract
# In process: each zParser walk beside the memmem walk over the same page (the limit); the
# bench checks before timing that both cut the same items.
for page in "" Realistic; do
  : >"$work/walk"
  for ((i = 0; i < rounds; ++i)); do
    echo "$(bench_value "$extract" "BM_ZParserWalk$page/1" bytes_per_second)" \
      "$(bench_value "$extract" "BM_MemmemFloor$page" bytes_per_second)" >>"$work/walk"
  done
  check=$(grep -q ERROR "$work/walk" && echo "DIFFERS from the memmem walk" || echo "same items as the memmem walk")
  awk '{ print $1 / 1e6, $2 / 1e6 }' "$work/walk" |
    report "extract 1000 items, 1 MB${page:+ realistic} (MB/s)" MB/s zelkit memmem ">= 0.8" "$(counted "$check")"
done
# As the tool walks: from the page's bytes, decoding counted, every item kept.
: >"$work/walk"
for ((i = 0; i < rounds; ++i)); do
  echo "$(bench_value "$extract" BM_ToolWalk/50 bytes_per_second)" \
    "$(bench_value "$extract" BM_ToolWalk/1 bytes_per_second)" >>"$work/walk"
done
check=$(grep -q ERROR "$work/walk" && echo "DIFFERS from the memmem walk" || echo "same items as the memmem walk")
awk '{ print $1 / 1e6, $2 / 1e6 }' "$work/walk" |
  report "extract 50 MB beside 1 MB, as the tool (MB/s)" MB/s "50 MB " "1 MB" ">= 0.9" "$(counted "$check")"

# The tool on a large page beside a C cut with strcasestr (the byte cut).
if cc -O2 -o "$work/cut" "$here/peers/extract_strcasestr.c"; then
  mb=${EXTRACT_MB:-100}
  "$extract" --write-page="$mb:$work/page.html"
  page_mb=$(awk -v b="$(stat -c %s "$work/page.html")" 'BEGIN { print b / 1048576 }')
  pair extract "$tool" extract --area-start '<UL class="results">' --area-end '</ul>' \
    --rule-start '<LI>' --rule-end '</li>' "$work/page.html" -- "$work/cut" "$work/page.html" --print
  check=$(counted "$(same "$work/extract.z" "$work/extract.p" "the C cut")")
  times extract | report "zelkit extract, $mb MB page, time" s zelkit "C cut" - "$check"
  peaks extract | report "zelkit extract, $mb MB page, peak memory" MB zelkit "C cut" - "$check"
  peak_over extract "$page_mb" | report "zelkit extract, $mb MB page, peak / page" MB zelkit page "<= 2" "$check"
else
  skip "zelkit extract beside a C cut" "no C compiler"
fi
fi

# --- start-up: 20 starts a sample, so the figure is a time per start ----------------------
if wanted start; then
have_debian curl || true
if command -v curl >/dev/null; then
  starts() {
    local t0 t1
    "$@" >"$work/start.out" || echo ERROR
    t0=$(date +%s%N)
    for _ in $(seq 20); do "${pin[@]}" "$@" >/dev/null; done
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 20000))
  }
  : >"$work/start"
  for ((i = 0; i < rounds; ++i)); do
    echo "$(starts "$tool" --help) $(starts curl --version) $(starts "$build/bench/bare_qt")" >>"$work/start"
  done
  check=$(grep -q ERROR "$work/start" && echo "DIFFERS: a side failed" || echo "checked: every side ran")
  awk '{ print $1 / 1000, $2 / 1000 }' "$work/start" |
    report "start-up (zelkit --help, curl --version)" ms zelkit curl - "$(counted "$check")"
  awk '{ print $1 / 1000, $3 / 1000 }' "$work/start" |
    report "  limit: a bare Qt program" ms zelkit "bare Qt" - ""
  loaded() {
    local so mem web
    so=$(LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -c 'calling init' || true)
    mem=$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1)
    web=$(LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -c 'file=.*WebEngine' || true)
    echo "$so shared objects, $((mem / 1024)) MB, Qt WebEngine $([[ $web -gt 0 ]] && echo loaded || echo "not loaded")"
  }
  printf '%-48s zelkit %s; curl %s\n' "start-up, what is loaded" "$(loaded "$tool" --help)" \
    "$(loaded curl --version)"
else
  skip "start-up" "curl cannot be installed"
fi
fi

# --- natural sort --------------------------------------------------------------------------
if wanted sort; then
if have_debian coreutils; then
  lines=${SORT_LINES:-10000000}
  "$python" - "$work/sort.txt" "$lines" <<'EOF'
import random, sys
r = random.Random(17)
words = ["alpha", "Beta", "gamma", "Delta", "file", "Chapter", "item", "x", "Zeta", "page"]
with open(sys.argv[1], "w") as f:
    for i in range(int(sys.argv[2])):
        f.write(f"{r.choice(words)} {r.randint(0, 100000)}-{r.choice(words)}{r.randint(0, 999)}.{r.randint(0, 20)}\n")
EOF
  input_mb=$(awk -v b="$(stat -c %s "$work/sort.txt")" 'BEGIN { print b / 1048576 }')
  pair sort "$tool" results sort "$work/sort.txt" -- env LC_ALL=C sort -f -V "$work/sort.txt"
  check=$(counted "$(same "$work/sort.z" "$work/sort.p" "sort -f -V")")
  label="natural sort, $(printf "%'d" "$lines") lines"
  times sort | report "$label, time" s zelkit "sort -f -V" "<= 0.3" "$check"
  peaks sort | report "$label, peak memory" MB zelkit "sort -f -V" - "$check"
  peak_over sort "$input_mb" | report "$label, peak / input" MB zelkit input "<= 3" "$check"
  rm -f "$work"/sort*
else
  skip "natural sort" "GNU sort cannot be installed"
fi
fi

# --- duplicates ignoring case -----------------------------------------------------------
if wanted dedupe; then
if have_debian mawk; then
  sizes=(${DEDUPE_LINES:-1000000 10000000})
  for n in "${sizes[@]}"; do
    "$build/bench/bench_dedupe" --write-data "$work/lines$n.txt" "$n"
    pair "dedupe$n" "$tool" list dedupe "$work/lines$n.txt" -- mawk '!seen[tolower($0)]++' "$work/lines$n.txt"
    check=$(counted "$(same "$work/dedupe$n.z" "$work/dedupe$n.p" mawk)")
    times "dedupe$n" | report "dedupe ignoring case, $(printf "%'d" "$n") lines, time" s zelkit mawk "<= 0.2" "$check"
    peaks "dedupe$n" | report "dedupe ignoring case, $(printf "%'d" "$n") lines, peak" MB zelkit mawk - "$check"
    rm -f "$work/lines$n.txt" "$work/dedupe$n".[zp]
  done
  # The growth per tenfold, round by round: the largest size's times over the smallest's.
  if ((${#sizes[@]} > 1)); then
    small=${sizes[0]} large=${sizes[-1]}
    tenfolds=$(awk -v a="$small" -v b="$large" 'BEGIN { print log(b / a) / log(10) }')
    paste -d' ' <(awk '{ print $1, $2 }' "$work/dedupe$large") <(awk '{ print $1, $2 }' "$work/dedupe$small") |
      awk -v t="$tenfolds" '{ print ($1 / $3) ^ (1 / t), ($2 / $4) ^ (1 / t) }' >"$work/growth"
    report "dedupe time growth a tenfold, $small > $large" x zelkit mawk - "" <"$work/growth"
    awk '{ print $1, 10 }' "$work/growth" |
      report "dedupe time growth a tenfold, zelkit / linear" x zelkit linear "<= 1.1" ""
  fi
else
  skip "dedupe" "mawk cannot be installed"
fi
fi

# --- transfers of 200 MB on loopback, against Python's servers ---------------------------------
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
if have_debian curl python3-pyftpdlib; then
  # The files of the transfers (served, fetched, uploaded) are kept in memory (tmpfs) where there
  # is room: on disk the kernel's write-back of 200 MB moves each run by up to a third, on
  # either side, which would time the disk rather than the clients.
  xfer=$work
  if [[ -d /dev/shm ]] && (($(df -Pk /dev/shm | awk 'NR == 2 { print $4 }') > 2 * 1024 * 1024)); then
    xfer=$(mktemp -d -p /dev/shm zelkit-compare.XXXXXX)
    shm=$xfer
  fi
  echo "transfers: files in $(df -P "$xfer" | awk 'NR == 2 { print $1 }') ($xfer)"
  mkdir -p "$xfer/served"
  mb=${TRANSFER_MB:-200}
  head -c $((mb * 1024 * 1024 * 3 / 4)) /dev/urandom | base64 -w 76 >"$xfer/served/big.txt"
  cc -O2 -o "$work/loopback_copy" "$here/peers/loopback_copy.c"
  /usr/bin/python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$xfer/served" >"$work/http.log" 2>&1 &
  pids+=($!)
  http_port=$(port_from_log "$work/http.log" 'port [0-9]+')
  url="http://127.0.0.1:$http_port/big.txt"
  # The limit: the same bytes through one loopback connection, no protocol (the output file
  # goes to the same folder as the others).
  : >"$work/raw"
  for ((i = 0; i < rounds; ++i)); do
    measure /dev/null "$work/loopback_copy" "$xfer/served/big.txt" "$xfer/raw.copy" >>"$work/raw"
  done
  cmp -s "$xfer/served/big.txt" "$xfer/raw.copy" || { echo "the loopback copy differs" >&2; exit 1; }
  OUT=$xfer pair fetch "$tool" fetch "$url" -- curl -sS "$url"
  check=$(counted "$(same "$xfer/fetch.z" "$xfer/fetch.p" "curl's")")
  times fetch | report "fetch $mb MB page (curl), time" s zelkit curl "<= 1.05" "$check"
  cpus fetch | report "fetch $mb MB page (curl), CPU" s zelkit curl "<= 1.1" "$check"
  peaks fetch | report "fetch $mb MB page (curl), peak memory" MB zelkit curl - "$check"
  paste -d' ' <(awk '{ print $1 }' "$work/fetch") "$work/raw" | awk '{ print $1 / 1e6, $2 / 1e6 }' |
    report "  limit: a raw loopback copy" s zelkit "raw copy" - ""

  /usr/bin/python3 -u -m pyftpdlib -i 127.0.0.1 -p 0 -d "$xfer/served" -u bench -P bench-pass -w \
    >"$work/ftp.log" 2>&1 &
  pids+=($!)
  ftp_port=$(port_from_log "$work/ftp.log" '127\.0\.0\.1:[0-9]+')
  printf 'bench-pass\n' >"$work/password"
  chmod 600 "$work/password"
  # Each upload goes to a name the server does not hold yet, as the first upload of a file does:
  # replacing the last round's 200 MB file would time the server's file system freeing it (and,
  # for a rename over it, writing the new one out first), not the client.
  PREPARE='rm -f "$xfer/served/up_zk.txt" "$xfer/served/up_curl.txt"' OUT=$xfer pair put "$tool" ftp put --host 127.0.0.1 --port "$ftp_port" --user bench \
    --password-file "$work/password" --local "$xfer/served/big.txt" --remote /up_zk.txt \
    -- curl -sS --user bench:bench-pass -T "$xfer/served/big.txt" "ftp://127.0.0.1:$ftp_port/up_curl.txt"
  check=$(counted "$(same "$xfer/served/up_zk.txt" "$xfer/served/up_curl.txt" "curl's upload")")
  cmp -s "$xfer/served/big.txt" "$xfer/served/up_curl.txt" || check=$(counted "DIFFERS from the file")
  times put | report "ftp put $mb MB (curl -T), time" s zelkit curl "<= 1.05" "$check"
  cpus put | report "ftp put $mb MB (curl -T), CPU" s zelkit curl "<= 1.1" "$check"
  peaks put | report "ftp put $mb MB (curl -T), peak memory" MB zelkit curl - "$check"
  paste -d' ' <(awk '{ print $1 }' "$work/put") "$work/raw" | awk '{ print $1 / 1e6, $2 / 1e6 }' |
    report "  limit: a raw loopback copy" s zelkit "raw copy" - ""
else
  skip "fetch and ftp put" "curl or python3-pyftpdlib cannot be installed"
fi
fi

# --- forms: open, fill five fields, submit, read (sites/s) -------------------------------------
# A new browser per site, and one browser kept for every site as a batch keeps it; Playwright
# (Debian's Chromium) in both ways, with its page calls and with one script run in the page.
# row NAME UNIT [GOAL] [CHECK]: reads "zelkit peer" lines (sites/s; above 1 is faster) and
# reports them. Each side checks every answer it reads and gives no rate (0) when one is wrong.
row() { report "$1" "$2" zelkit peer "${3:--}" "${4:-}"; }
answers() { awk '{ for (k = 1; k <= NF; k++) if ($k <= 0) bad = 1 } END { exit bad }' "$1" &&
  echo "checked: every answer on both sides" || echo "DIFFERS: a side read a wrong answer"; }
if wanted forms; then
if have_debian python3-mechanize; then
  : >"$work/forms"
  for _ in $(seq "$rounds"); do
    XDG_RUNTIME_DIR=$work "${pin[@]}" "$build/bench/bench_browser" 200 2>/dev/null >"$work/browser.txt" || true
    lite=$(awk -F'= ' '/^lite, new browser per site/ { print $2 + 0 }' "$work/browser.txt")
    mech=$(awk -F'= ' '/^mechanize:/ { print $2 + 0 }' "$work/browser.txt")
    web=$(awk -F'= ' '/^webengine, new browser per site/ { print $2 + 0 }' "$work/browser.txt")
    kept=$(awk -F'= ' '/^webengine: / { print $2 + 0 }' "$work/browser.txt")
    echo "${lite:-0} ${mech:-0} ${web:-0} ${kept:-0}" >>"$work/forms"
  done
  awk '{ print $1, $2 }' "$work/forms" >"$work/lite"
  row "forms, lite vs mechanize (sites/s)" site/s - "$(counted "$(answers "$work/lite")")" <"$work/lite"
else
  skip "forms, lite" "python3-mechanize cannot be installed"
fi
if have_debian chromium && have_npm "$here/peers/forms"; then
  if [[ -s $work/forms ]] && awk '$3 > 0 && $4 > 0 { found = 1 } END { exit !found }' "$work/forms"; then
    # Round by round, each Playwright mode beside the same round of bench_browser: a new
    # browser a site (20 sites) and one page kept (50 sites, as bench_browser's kept browser).
    : >"$work/pw"
    for i in $(seq "$rounds"); do
      line=$(sed -n "${i}p" "$work/forms")
      for mode in page evaluate reuse-page reuse-evaluate; do
        n=20
        [[ $mode == reuse-* ]] && n=50
        s=$("${pin[@]}" node "$here/peers/forms/forms_playwright.js" "$mode" "$n" 2>/dev/null || echo 0)
        line+=" $(awk -v s="$s" -v n="$n" 'BEGIN { print (s > 0 ? n / s : 0) }')"
      done
      echo "$line" >>"$work/pw"
    done
    # Columns: lite mechanize web-new web-kept pw-page pw-evaluate pw-kept-page pw-kept-evaluate.
    check=$(counted "$(answers "$work/pw")")
    awk '{ print $3, $5 }' "$work/pw" | row "forms, webengine vs Playwright, new (page)" site/s - "$check"
    awk '{ print $3, $6 }' "$work/pw" | row "forms, webengine vs Playwright, new (evaluate)" site/s - "$check"
    awk '{ print $4, $7 }' "$work/pw" | row "forms, webengine vs Playwright, kept (page)" site/s - "$check"
    awk '{ print $4, $8 }' "$work/pw" | row "forms, webengine vs Playwright, kept (evaluate)" site/s - "$check"
    awk '{ m = $5; for (k = 6; k <= 8; k++) if ($k > m) m = $k; print $4, m }' "$work/pw" |
      row "forms, webengine kept vs Playwright's fastest" site/s ">= 1.5" "$check"
  else
    skip "forms, webengine" "the webengine engine cannot run here"
  fi
else
  skip "forms, webengine" "chromium or playwright-core cannot be installed"
fi
fi

[[ -e $work/differs ]] && failed=1
echo "load $(cut -d' ' -f1-3 /proc/loadavg) at the end$( ((failed)) && echo "; a row's outputs DIFFER")"
exit "$failed"
