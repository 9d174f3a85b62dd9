#!/usr/bin/env bash
# One file of a batch on Slurm: array task n analyses line n of the list.
# submit-batch submits it with the summary job; by hand:
#
#   sbatch --array=1-$(wc -l <files.txt)%8 batch.sbatch files.txt reports/ [tool options]
#
# Line n gets <reports>/<n>-<name>.json, or <n>-<name>.err with the tool's
# message, as trimbay-vision-batch names them, and a task whose file already
# has either does nothing: submitted again, a batch goes on where it was. A
# task that fails says which, and why, in one line on standard error (its
# Slurm log). Paths are the same on every node; TRIMBAY_TOOL names the tool
# (default: trimbay-vision on the PATH).
#SBATCH --job-name=trimbay-batch
#SBATCH --cpus-per-task=2
set -uo pipefail
list=${1:?usage: batch.sbatch <list> <out-dir> [tool options]}
out=${2:?usage: batch.sbatch <list> <out-dir> [tool options]}
shift 2
n=${SLURM_ARRAY_TASK_ID:?batch.sbatch runs as a Slurm array task}
task="task $n of job ${SLURM_ARRAY_JOB_ID:-?}"
tool=${TRIMBAY_TOOL:-$(command -v trimbay-vision)} ||
  { echo "$task: trimbay-vision is not on the PATH (set TRIMBAY_TOOL)" >&2; exit 2; }
file=$(sed -n "${n}p" "$list") || { echo "$task: cannot read the list $list" >&2; exit 2; }
[ -n "$file" ] || exit 0  # an empty line, as the summary counts it: no file
name=$(basename -- "$file")
job="$out/$n-${name%.*}"
[ -e "$job.json" ] || [ -e "$job.err" ] && exit 0
mkdir -p -- "$out"
# The report and the message are written under .part names and renamed once
# the tool has ended by itself, so a task stopped on the way leaves nothing
# that counts as done.
"$tool" faces "$file" "$@" >"$job.json.part" 2>"$job.err.part"
status=$?
case $status in
  0) mv -- "$job.json.part" "$job.json"; rm -f -- "$job.err.part" ;;
  1) mv -- "$job.err.part" "$job.err"; rm -f -- "$job.json.part"
     echo "$task ($file) failed: $(head -n 1 "$job.err")" >&2 ;;
  *) echo "$task ($file) failed with status $status: $(head -n 1 "$job.err.part")" >&2
     rm -f -- "$job.json.part" "$job.err.part" ;;
esac
exit "$status"
