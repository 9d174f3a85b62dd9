#!/usr/bin/env bash
# The end of a batch on Slurm, run once every task of the array has ended
# (submit-batch submits it after them): counts the files, the reports and the
# failures, names each task that failed and why in one line, and each task
# that did not run to its end with the state Slurm gives it, and adds up the
# hours of video analysed. Status 1 when a file has no report.
#
#   batch-summary.sbatch <list> <out-dir> <array job id>
#SBATCH --job-name=trimbay-batch-summary
#SBATCH --cpus-per-task=1
set -uo pipefail
list=${1:?usage: batch-summary.sbatch <list> <out-dir> <array job id>}
out=${2:?usage: batch-summary.sbatch <list> <out-dir> <array job id>}
array=${3:?usage: batch-summary.sbatch <list> <out-dir> <array job id>}
# How a task ended, as Slurm tells it (submit-batch names the folder).
state() {
  "${TRIMBAY_SLURM_DIR:?set TRIMBAY_SLURM_DIR}/task-state" "$array" "$1"
}
files=0 reports=0 failed=0 unfinished=0
lines=()
n=0
while IFS= read -r file || [ -n "$file" ]; do
  n=$((n + 1))
  [ -n "$file" ] || continue
  files=$((files + 1))
  name=$(basename -- "$file")
  job="$out/$n-${name%.*}"
  if [ -e "$job.json" ]; then
    reports=$((reports + 1))
  elif [ -e "$job.err" ]; then
    failed=$((failed + 1))
    lines+=("task $n of job $array ($file) failed: $(head -n 1 "$job.err")")
  else
    unfinished=$((unfinished + 1))
    lines+=("task $n of job $array ($file) did not run to its end: $(state "$n")")
  fi
done <"$list"
echo "files:    $files"
echo "reports:  $reports"
echo "failures: $failed"
[ "$unfinished" -eq 0 ] || echo "not run to the end: $unfinished (submit the batch again to finish them)"
for line in "${lines[@]}"; do echo "  $line"; done
find "$out" -maxdepth 1 -name '*.json' -exec cat {} + 2>/dev/null | grep -o '"duration":[-0-9.e+]*' |
  awk -F: '{ seconds += $2 } END { printf "video:    %.3f hours\n", seconds / 3600 }'
[ "$failed" -eq 0 ] && [ "$unfinished" -eq 0 ]
