#!/usr/bin/env bash
# A harvest of TOPICS topics against the loopback site (each page takes SITE_DELAY_MS), run as one
# process and as four shares: `zelkit harvest --topics` against four Slurm array tasks on a
# single-node cluster started here, and the Python package's Harvester in one process against a
# Dask LocalCluster of four worker processes. Prints the wall times and the speed-ups, and checks
# that the shares' records are the single run's. PAUSE_SCALE multiplies the tool's pauses around
# each fetch (1: as a user runs it, about half a second a topic; the Harvester makes none).
#   bench/bench_cluster.sh [BUILD_DIR] [TOPICS] [SITE_DELAY_MS] [PAUSE_SCALE]
#   (defaults: build, 200, 50, 1)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
topics=${2:-200}
delay=${3:-50}
scale=${4:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
tool="$build/cli/zelkit"
[[ -x $tool ]] || { echo "missing $tool: build the zelkit_tool target" >&2; exit 2; }
source "$root/tests/cluster/slurm_cluster.sh"

work=$(mktemp -d)
site=
cleanup() {
  slurm_stop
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
base="http://127.0.0.1:$port"

job=$work/job
mkdir -p "$job/logs" "$job/results" "$work/bin"
ln -s "$tool" "$work/bin/zelkit"
export PATH="$work/bin:$PATH"
printf '///BASICURL///%s/s?q=#KEYWORD#\r\n///PAGEMUSTCONTAIN///Results\r\n///INICIOAREA///<ol>\r\n///FINAREA///</ol>\r\n///INICIOREGLA///<li>\r\n///FINREGLA///</li>\r\n' \
  "$base" >"$job/search.engine"
for i in $(seq 0 $((topics - 1))); do echo "topic $i"; done >"$job/topics.txt"
cp "$root/examples/slurm/harvest.sbatch" "$job/"
now() { date +%s.%N; }

# The tool: one process, then four array tasks (from submission to the last task's end).
t0=$(now)
(cd "$job" && zelkit harvest --engine-file search.engine --topics topics.txt --json \
  --pause-scale "$scale" >"$work/one.jsonl")
t1=$(now)
slurm_start "$work/cluster"
# The cluster's first job waits for the node's first scheduling pass: run one before timing.
sbatch --wait --quiet -o /dev/null --wrap true
t2=$(now)
jobid=$(sbatch --parsable --chdir="$job" "$job/harvest.sbatch" --pause-scale "$scale")
while squeue -h -j "$jobid" 2>/dev/null | grep -q .; do sleep 0.05; done
t3=$(now)
(cd "$job" && zelkit results merge results/harvest-{0..3}.jsonl) | sort >"$work/slurm.sorted"
zelkit results merge "$work/one.jsonl" | sort >"$work/one.sorted"
diff -q "$work/one.sorted" "$work/slurm.sorted" >/dev/null ||
  { echo "the Slurm shares do not merge to the single run" >&2; exit 1; }

# The Python package: one process, then four Dask worker processes, a task a topic.
cat >"$work/dask_run.py" <<'EOF'
import sys, time
import distributed


def harvest(engine, topic):
    import zelkit
    return sorted(zelkit.Harvester(engine).harvest(topic))


def main():
    engine, count = sys.argv[1], int(sys.argv[2])
    topics = [f"topic {i}" for i in range(count)]
    t0 = time.monotonic()
    one = [harvest(engine, t) for t in topics]
    t1 = time.monotonic()
    with distributed.LocalCluster(n_workers=4, threads_per_worker=1, processes=True,
                                  dashboard_address=None, host="127.0.0.1") as cluster, \
            distributed.Client(cluster) as client:
        client.gather(client.map(harvest, [engine] * 4, topics[:4], pure=False))  # workers warm
        t2 = time.monotonic()
        four = client.gather(client.map(harvest, [engine] * len(topics), topics, pure=False))
        t3 = time.monotonic()
    assert four == one, "the Dask run differs from the single run"
    print(f"{t1 - t0:.2f} {t3 - t2:.2f}")


if __name__ == "__main__":
    main()
EOF
PYTHONPATH="$build/python" /usr/bin/python3 "$work/dask_run.py" "$job/search.engine" "$topics" \
  >"$work/dask.txt"
read -r py_one py_four <"$work/dask.txt"

awk -v n="$topics" -v d="$delay" -v a="$(echo "$t1 - $t0" | bc)" -v b="$(echo "$t3 - $t2" | bc)" \
  -v c="$py_one" -v e="$py_four" 'BEGIN {
  printf "%d topics, pages of %d ms, pause scale %s, %d cores\n", n, d, "'"$scale"'", '"$(nproc)"'
  printf "| Run | One process | Four shares | Speed-up |\n|---|---|---|---|\n"
  printf "| zelkit harvest, Slurm array of 4 | %.2f s | %.2f s | %.2fx |\n", a, b, a / b
  printf "| Python Harvester, Dask 4 workers | %.2f s | %.2f s | %.2fx |\n", c, e, c / e
}'
