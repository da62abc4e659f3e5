#!/usr/bin/env bash
# The Slurm job arrays of examples/slurm run on a real single-node cluster started here: four
# shares of a batch and of a harvest against a loopback site merge to the records of one
# process's run; a share that fails fails its array task, and the merge names the share file
# that is missing.
#   tests/cluster/slurm_array.sh ZELKIT LOOPBACK_SITE_PY
# Exits 77 (skipped) when Slurm or munge is not installed.
set -euo pipefail
tool=$1
site_py=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
for cmd in slurmctld slurmd munged sbatch; do
  command -v "$cmd" >/dev/null || { echo "$cmd is not installed: skipped" >&2; exit 77; }
done
source "$here/slurm_cluster.sh"
# The guide shows these job scripts as they stand.
/usr/bin/python3 - "$root" <<'EOF'
import pathlib, sys
root = pathlib.Path(sys.argv[1])
guide = (root / "docs" / "scale-out.md").read_text()
for name in ("harvest.sbatch", "batch.sbatch"):
    if (root / "examples" / "slurm" / name).read_text() not in guide:
        sys.exit(f"docs/scale-out.md does not show examples/slurm/{name} as it stands")
EOF

work=$(mktemp -d)
site=
cleanup() {
  slurm_stop
  [[ -n $site ]] && kill "$site" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "failed at line $LINENO: $BASH_COMMAND" >&2; tail -n 20 "$work"/*.err "$work"/job/logs/* "$work"/cluster/log/* >&2 2>/dev/null || true' ERR

slurm_start "$work/cluster"

mkfifo "$work/site.out"
/usr/bin/python3 -u "$site_py" >"$work/site.out" 2>"$work/site.err" &
site=$!
read -r word port <"$work/site.out" || true
[[ $word == port && -n $port ]] || { echo "the loopback site did not start" >&2; exit 1; }
base="http://127.0.0.1:$port"

# The job's folder, as a user lays it out: the inputs, logs/ and results/.
job=$work/job
mkdir -p "$job/logs" "$job/results" "$job/forms" "$work/bin"
ln -s "$tool" "$work/bin/zelkit"
export PATH="$work/bin:$PATH"
printf 'Hello <b>\r\n</b> and\r\n' >"$job/forms/hello.txt"
{
  printf 'useragent9\r\n'
  for n in $(seq 0 11); do
    printf '%s/page?n=%s\r\nextract;hello.txt;False;False\r\nmsg;site %s done\r\n' "$base" "$n" "$n"
  done
} >"$job/sites.batch"
printf '///BASICURL///%s/s?q=#KEYWORD#\r\n///PAGEMUSTCONTAIN///Results\r\n///INICIOAREA///<ol>\r\n///FINAREA///</ol>\r\n///INICIOREGLA///<li>\r\n///FINREGLA///</li>\r\n' \
  "$base" >"$job/search.engine"
printf 'topic %s\n' 0 1 2 3 4 5 >"$job/topics.txt"

# Expects the merged shares to hold the records of one run.
same_records() {
  (cd "$job" && zelkit results merge "$1") | sort >"$work/a"
  (cd "$job" && zelkit results merge "${@:3}") | sort >"$work/b"
  [[ -s $work/a ]] || { echo "$2: no records" >&2; exit 1; }
  diff -u "$work/a" "$work/b" || { echo "$2: the shares do not merge to the run" >&2; exit 1; }
  echo "$2: $(wc -l <"$work/a") records alike from four array tasks"
}

cp "$root/examples/slurm/batch.sbatch" "$root/examples/slurm/harvest.sbatch" "$job/"
(cd "$job" && zelkit batch sites.batch --forms forms --json --pause-scale 0.01 \
  >"$work/batch-one.jsonl" 2>"$work/batch-one.err")
sbatch --wait --quiet --chdir="$job" "$job/batch.sbatch" --pause-scale 0.01
same_records "$work/batch-one.jsonl" batch results/batch-{0..3}.jsonl

(cd "$job" && zelkit harvest --engine-file search.engine --topics topics.txt --json \
  --pause-scale 0.01 >"$work/harvest-one.jsonl" 2>"$work/harvest-one.err")
sbatch --wait --quiet --chdir="$job" "$job/harvest.sbatch" --pause-scale 0.01
same_records "$work/harvest-one.jsonl" harvest results/harvest-{0..3}.jsonl

# A share that fails: site line 2 (share 2 of 4) points at a port nobody listens on.
rm -f "$job"/results/*
closed=$(slurm_free_port)
sed -i "s|$base/page?n=2\r|http://127.0.0.1:$closed/page?n=2\r|" "$job/sites.batch"
grep -q "127.0.0.1:$closed" "$job/sites.batch"
if sbatch --wait --quiet --chdir="$job" "$job/batch.sbatch" --pause-scale 0.01; then
  echo "a failing share did not fail its array task" >&2
  exit 1
fi
for k in 0 1 3; do test -s "$job/results/batch-$k.jsonl"; done
test ! -e "$job/results/batch-2.jsonl"
if (cd "$job" && zelkit results merge results/batch-{0..3}.jsonl >/dev/null 2>"$work/merge.err"); then
  echo "the merge did not fail on the missing share" >&2
  exit 1
fi
grep -q 'results/batch-2.jsonl' "$work/merge.err"
echo "a failing share fails its task; the merge says: $(cat "$work/merge.err")"
