#!/bin/bash
#SBATCH --job-name=zelkit-harvest
#SBATCH --array=0-3
#SBATCH --cpus-per-task=1
#SBATCH --output=logs/harvest-%a.log
# Share K of 4 of a harvest of topics.txt with search.engine, run from the folder that holds
# them (sbatch --chdir=DIR). Options after the script's name go to zelkit harvest.
# A share's records are renamed into place only once the share is complete, so a task that
# fails leaves no share file and the merge names the share that is missing.
set -euo pipefail
share=results/harvest-$SLURM_ARRAY_TASK_ID.jsonl
zelkit harvest --engine-file search.engine --topics topics.txt --json --shard auto/4 "$@" >"$share.part"
mv "$share.part" "$share"
