#!/usr/bin/env bash
# One step of a split run on Slurm, in the run's work folder; submit-split
# submits them in order:
#
#   scan     an array, task n scanning part n (its frame times and cut
#            differences)
#   plan     once every scan has ended: checks that the parts join and gives
#            each the state the whole run has where it begins
#   analyse  an array, task n analysing part n from that state
#   merge    once every part succeeded: joins their reports into <report>
#   failed   once a part failed: names it, and why, in one line
#
#   split.sbatch <step> <work> <report> <job id> faces <video> [tool options]
#
# <job id> is the array the step follows (the scan's for plan, the
# analysis's for failed). The steps are those of trimbay-vision-split, with
# the same tool for each (trimbay-vision-part) and the same outcome: the
# report a single run gives, byte for byte. A split run that cannot be made
# (a scan failed, the parts do not join, their reports do not merge) is made
# as one run, in the first task of the analysis, and says why in one line.
# TRIMBAY_TOOL and TRIMBAY_PART_TOOL name the tools, as absolute paths that
# are the same on every node, and TRIMBAY_SLURM_DIR this folder.
#SBATCH --job-name=trimbay-split
#SBATCH --cpus-per-task=1
set -uo pipefail
step=${1:?usage: split.sbatch <step> <work> <report> <job id> faces <video> [tool options]}
work=${2:?} report=${3:?} follows=${4:?}
shift 4
tool=${TRIMBAY_TOOL:?set TRIMBAY_TOOL} part_tool=${TRIMBAY_PART_TOOL:?set TRIMBAY_PART_TOOL}
n=${SLURM_ARRAY_TASK_ID:-0}

# The first line of a step's message, without the part tool's name.
reason() {
  head -n 1 "$1" 2>/dev/null | sed 's/^trimbay-vision-part: //'
}
# Runs a command with its output in $1 and its message in $1.err, and leaves
# its status in $1.status once it has ended by itself.
run() {
  local out=$1 status=0
  shift
  "$@" >"$out" 2>"$out.err" || status=$?
  echo "$status" >"$out.status"
  return "$status"
}
# Why task n of a step did not end well, or nothing when it did.
failure() {  # folder of the step, n, array job id
  local status
  if ! status=$(cat "$1/$2.status" 2>/dev/null); then
    echo "it did not run to its end ($("${TRIMBAY_SLURM_DIR:?}/task-state" "$3" "$2"))"
    return
  fi
  [ "$status" = 0 ] || echo "$(reason "$1/$2.err") (status $status)"
}
# Marks the run to be made whole, for the reason given.
whole() {
  echo "$1" >"$work/whole"
}
count=$(wc -l <"$work/parts")

case $step in
  scan)
    mkdir -p "$work/scan"
    # shellcheck disable=SC2046
    run "$work/scan/$n" "$part_tool" scan $(sed -n "${n}p" "$work/parts") "$@"
    ;;
  plan)
    # Whether the parts join, once: "planned" says the step ended, whatever
    # it found.
    if [ ! -e "$work/whole" ]; then
      for i in $(seq "$count"); do
        why=$(failure "$work/scan" "$i" "$follows")
        [ -z "$why" ] || { whole "the scan of part $i (task $i of job $follows): $why"; break; }
      done
    fi
    if [ ! -e "$work/whole" ]; then
      scans=()
      for i in $(seq "$count"); do scans+=("$work/scan/$i"); done
      if ! run "$work/states" "$part_tool" plan "$work/plan" "${scans[@]}" -- "$@" ||
        [ "$(wc -l <"$work/states")" != "$count" ]; then
        whole "the parts do not join: $(reason "$work/states.err")"
      fi
    fi
    : >"$work/planned"
    ;;
  analyse)
    mkdir -p "$work/part"
    if [ -e "$work/whole" ]; then
      [ "$n" = 1 ] || exit 0
      run "$work/part/1" "$tool" "$@"
    else
      # shellcheck disable=SC2046
      run "$work/part/$n" "$part_tool" analyse $(sed -n "${n}p" "$work/states") "$@"
    fi
    ;;
  merge)
    why=
    if [ -e "$work/whole" ]; then
      mv "$work/part/1" "$report.part"
      why=$(cat "$work/whole")
    else
      reports=()
      for i in $(seq "$count"); do reports+=("$work/part/$i"); done
      if ! "$part_tool" merge "$work/plan" "${reports[@]}" >"$report.part" 2>"$work/merge.err"; then
        why="the parts' reports do not merge: $(reason "$work/merge.err")"
        if ! "$tool" "$@" >"$report.part" 2>"$work/whole.err"; then
          head -n 1 "$work/whole.err" | tee "$report.err" >&2
          rm -f "$report.part"
          exit 1
        fi
      fi
    fi
    mv "$report.part" "$report"
    rm -f "$report.err"
    [ -z "$why" ] || echo "split-run: $why; the range was analysed in one run" | tee "$report.note" >&2
    rm -rf "$work"
    ;;
  failed)
    # A plan that did not end leaves the analysis cancelled, not failed.
    if [ -e "$work/plan.job" ] && [ ! -e "$work/planned" ]; then
      plan=$(cat "$work/plan.job")
      echo "split-run: the plan (job $plan) did not run to its end ($("${TRIMBAY_SLURM_DIR:?}/task-state" "$plan"))" |
        tee "$report.err" >&2
      exit 1
    fi
    line="split-run: a part of job $follows failed, but none says so"
    if [ -e "$work/whole" ]; then
      # The run made whole, the only task, fails as a single run does: with
      # its message.
      why=$(failure "$work/part" 1 "$follows")
      if [ -n "$why" ]; then
        line=$(head -n 1 "$work/part/1.err" 2>/dev/null)
        [ -n "$line" ] || line="split-run: the run made whole (task 1 of job $follows) failed: $why"
      fi
    else
      for i in $(seq "$count"); do
        why=$(failure "$work/part" "$i" "$follows")
        [ -z "$why" ] || { line="split-run: part $i (task $i of job $follows) failed: $why"; break; }
      done
    fi
    echo "$line" | tee "$report.err" >&2
    exit 1
    ;;
  *)
    echo "split.sbatch: no such step: $step" >&2
    exit 2
    ;;
esac
