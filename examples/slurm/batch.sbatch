#!/bin/bash
#SBATCH --job-name=zelkit-batch
#SBATCH --array=0-3
#SBATCH --cpus-per-task=1
#SBATCH --output=logs/batch-%a.log
# Share K of 4 of the site lines of sites.batch, its form values files in forms/, run from
# the folder that holds them (sbatch --chdir=DIR). Options after the script's name go to
# zelkit batch. A share's events are renamed into place only once the share succeeded.
set -euo pipefail
share=results/batch-$SLURM_ARRAY_TASK_ID.jsonl
zelkit batch sites.batch --forms forms --json --shard auto/4 "$@" >"$share.part"
mv "$share.part" "$share"
