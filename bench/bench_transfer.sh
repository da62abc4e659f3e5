#!/usr/bin/env bash
# A 200 MB transfer on loopback: the curl command-line tool beside the library's HTTP client
# (`zelkit download`, straight to a file), `zelkit fetch` (zHTTP, the page written as text as it arrives)
# and `zelkit ftp get|put` (zFTP), against the same local servers (Python's http.server and
# pyftpdlib on 127.0.0.1). Each figure is the best of five runs; every copy is checked whole.
#   bench/bench_transfer.sh [BUILD_DIR] [MEGABYTES]   (defaults: build, 200)
set -euo pipefail
build=${1:-build}
mb=${2:-200}
tool="$build/cli/zelkit"
[[ -x $tool ]] || { echo "missing $tool: build the zelkit_tool target" >&2; exit 2; }
command -v curl >/dev/null || { echo "missing the curl tool" >&2; exit 2; }

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/served" "$work/out"

# Text, as fetch writes a page as text: base64 lines of random bytes.
head -c $((mb * 1024 * 1024 * 3 / 4)) /dev/urandom | base64 -w 76 >"$work/served/big.txt"
size=$(stat -c %s "$work/served/big.txt")
echo "data: $size bytes"

# Waits until a log file names the port its server listens on, and prints it.
port_from_log() {
  local log=$1 pattern=$2 port=
  for _ in $(seq 100); do
    port=$(grep -oE "$pattern" "$log" 2>/dev/null | grep -oE '[0-9]+$' | head -1 || true)
    [[ -n $port ]] && { echo "$port"; return; }
    sleep 0.1
  done
  echo "server did not start: $(cat "$log")" >&2
  return 1
}

/usr/bin/python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/served" \
  >"$work/http.log" 2>&1 &
pids+=($!)
http_port=$(port_from_log "$work/http.log" 'port [0-9]+')

password=bench-pass
/usr/bin/python3 -u -m pyftpdlib -i 127.0.0.1 -p 0 -d "$work/served" -u bench -P "$password" -w \
  >"$work/ftp.log" 2>&1 &
pids+=($!)
ftp_port=$(port_from_log "$work/ftp.log" '127\.0\.0\.1:[0-9]+')
printf '%s\n' "$password" >"$work/password"
chmod 600 "$work/password"

# Seconds taken by a command, best of five runs.
best_of_5() {
  local best=
  for _ in 1 2 3 4 5; do
    local t0 t1
    t0=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
    t1=$(date +%s.%N)
    best=$(awk -v a="$t0" -v b="$t1" -v m="$best" 'BEGIN { d = b - a; if (m == "" || d < m) m = d; printf "%.3f", m }')
  done
  echo "$best"
}

same() {
  cmp -s "$work/served/big.txt" "$1" || { echo "copy differs: $1" >&2; exit 1; }
}

url="http://127.0.0.1:$http_port/big.txt"
curl_http=$(best_of_5 curl -sS -o "$work/out/curl_http.txt" "$url")
same "$work/out/curl_http.txt"
zk_download=$(best_of_5 "$tool" download "$url" "$work/out/zk_download.txt")
same "$work/out/zk_download.txt"
zk_http=$(best_of_5 sh -c '"$0" fetch "$1" >"$2"' "$tool" "$url" "$work/out/zk_http.txt")
same "$work/out/zk_http.txt"

ftp_url="ftp://127.0.0.1:$ftp_port/big.txt"
curl_get=$(best_of_5 curl -sS --user "bench:$password" -o "$work/out/curl_ftp.txt" "$ftp_url")
same "$work/out/curl_ftp.txt"
zk_get=$(best_of_5 "$tool" ftp get --host 127.0.0.1 --port "$ftp_port" --user bench \
  --password-file "$work/password" --remote /big.txt --local "$work/out/zk_ftp.txt")
same "$work/out/zk_ftp.txt"

curl_put=$(best_of_5 curl -sS --user "bench:$password" -T "$work/served/big.txt" \
  "ftp://127.0.0.1:$ftp_port/up_curl.txt")
same "$work/served/up_curl.txt"
zk_put=$(best_of_5 "$tool" ftp put --host 127.0.0.1 --port "$ftp_port" --user bench \
  --password-file "$work/password" --local "$work/served/big.txt" --remote /up_zk.txt)
same "$work/served/up_zk.txt"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%+.0f%%", (a / b - 1) * 100 }'; }
printf '%-34s %8s s\n' "curl -o, HTTP GET" "$curl_http"
printf '%-34s %8s s  (%s)\n' "zelkit download (HTTP client)" "$zk_download" "$(ratio "$zk_download" "$curl_http")"
printf '%-34s %8s s  (%s)\n' "zelkit fetch > file (zHTTP, text)" "$zk_http" "$(ratio "$zk_http" "$curl_http")"
printf '%-34s %8s s\n' "curl, FTP download" "$curl_get"
printf '%-34s %8s s  (%s)\n' "zelkit ftp get (zFTP)" "$zk_get" "$(ratio "$zk_get" "$curl_get")"
printf '%-34s %8s s\n' "curl -T, FTP upload" "$curl_put"
printf '%-34s %8s s  (%s)\n' "zelkit ftp put (zFTP)" "$zk_put" "$(ratio "$zk_put" "$curl_put")"
