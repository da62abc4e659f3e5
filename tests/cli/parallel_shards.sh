#!/usr/bin/env bash
# N shares of a job under GNU parallel merge to the results of one run: a batch of site lines and
# a harvest of topics against the loopback site, as docs/scale-out.md runs them.
#   tests/cli/parallel_shards.sh ZELKIT LOOPBACK_SITE_PY
# Exits 77 (skipped) when GNU parallel is not installed.
set -euo pipefail
tool=$1
site_py=$2
if ! parallel --version 2>/dev/null | grep -q 'GNU parallel'; then
  echo "GNU parallel is not installed: skipped" >&2
  exit 77
fi

work=$(mktemp -d)
site=
cleanup() {
  [[ -n $site ]] && kill "$site" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# A step that fails shows what the commands said on stderr.
trap 'echo "failed at line $LINENO: $BASH_COMMAND" >&2; cat "$work"/*.err >&2 2>/dev/null || true' ERR

# The site prints its port once it listens: read that line as it comes.
mkfifo "$work/site.out"
python3 -u "$site_py" >"$work/site.out" 2>"$work/site.err" &
site=$!
read -r word port <"$work/site.out" || true
[[ $word == port && -n $port ]] || { echo "the loopback site did not start" >&2; exit 1; }
base="http://127.0.0.1:$port"

# Expects two JSON Lines outputs to hold the same records once merged.
same_records() {
  "$tool" results merge "$1" | sort >"$work/a"
  "$tool" results merge "$2" | sort >"$work/b"
  [[ -s $work/a ]] || { echo "$3: no records" >&2; exit 1; }
  diff -u "$work/a" "$work/b" || { echo "$3: the shares do not merge to the run" >&2; exit 1; }
  echo "$3: $(wc -l <"$work/a") records alike"
}

# A batch: 12 site lines, each with its extract and the message on its outcome.
mkdir "$work/forms"
printf 'Hello <b>\r\n</b> and\r\n' >"$work/forms/hello.txt"
{
  printf 'useragent9\r\n'
  for n in $(seq 0 11); do
    printf '%s/page?n=%s\r\nextract;hello.txt;False;False\r\nmsg;site %s done\r\n' "$base" "$n" "$n"
  done
} >"$work/sites.batch"
batch=("$tool" batch "$work/sites.batch" --forms "$work/forms" --json --pause-scale 0.01)
"${batch[@]}" >"$work/batch-one.jsonl" 2>"$work/batch-one.err"
parallel -j4 "${batch[@]}" --shard {}/4 ::: 0 1 2 3 >"$work/batch-shares.jsonl" 2>"$work/batch-shares.err"
same_records "$work/batch-one.jsonl" "$work/batch-shares.jsonl" batch

# A harvest of topics (few: each page costs the fetcher's own pauses).
printf '///BASICURL///%s/s?q=#KEYWORD#\r\n///PAGEMUSTCONTAIN///Results\r\n///INICIOAREA///<ol>\r\n///FINAREA///</ol>\r\n///INICIOREGLA///<li>\r\n///FINREGLA///</li>\r\n' \
  "$base" >"$work/site.engine"
printf 'topic %s\n' 0 1 >"$work/topics.txt"
harvest=("$tool" harvest --engine-file "$work/site.engine" --topics "$work/topics.txt" --json)
"${harvest[@]}" >"$work/harvest-one.jsonl" 2>"$work/harvest-one.err"
parallel -j2 "${harvest[@]}" --shard {}/2 ::: 0 1 >"$work/harvest-shares.jsonl" 2>"$work/harvest-shares.err"
same_records "$work/harvest-one.jsonl" "$work/harvest-shares.jsonl" harvest
