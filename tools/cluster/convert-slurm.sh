#!/usr/bin/env bash
# Converts a list of files on a Slurm cluster, one file per task of a job array, as one
# `mkvconverter-cli convert` would per file: the output in FOLDER (a folder every node sees),
# named the same way, listed in the task's output file, and the task's exit status that of
# convert (0 done, 1 failed, 3 the source ended early).
#
# Usage: convert-slurm.sh LIST PROFILE FOLDER [CONVERT-WORD...]
#   LIST holds the files, one absolute path a line, on a folder every node sees. Run on the
#   login node, it submits itself as an array of one task per line (sbatch options such as
#   --partition may be given in SBATCH_OPTIONS, e.g. SBATCH_OPTIONS="--partition=batch
#   --array-limit"); each task then converts its line.
#   MKVCONVERTER_CLI names the program on the nodes (default: mkvconverter-cli).
#SBATCH --job-name=mkvconverter
#SBATCH --cpus-per-task=4
#SBATCH --output=mkvconverter-%A_%a.out
set -euo pipefail
[ $# -ge 3 ] || { sed -n '2,/^#SBATCH/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2; }
list=$1 profile=$2 out=$3
shift 3

if [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
    count=$(grep -c . "$list")
    [ "$count" -gt 0 ] || { echo "convert-slurm.sh: $list names no files" >&2; exit 2; }
    # shellcheck disable=SC2086
    exec sbatch ${SBATCH_OPTIONS:-} --array="1-$count" "$0" "$list" "$profile" "$out" "$@"
fi

file=$(grep . "$list" | sed -n "${SLURM_ARRAY_TASK_ID}p")
[ -n "$file" ] || { echo "convert-slurm.sh: no line $SLURM_ARRAY_TASK_ID in $list" >&2; exit 1; }
exec "${MKVCONVERTER_CLI:-mkvconverter-cli}" convert -p "$profile" -o "$out" "$@" -- "$file"
