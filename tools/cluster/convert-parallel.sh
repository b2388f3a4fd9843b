#!/usr/bin/env bash
# Converts a list of files over several machines with GNU parallel, one file per job, as one
# `mkvconverter-cli convert` would: the same outputs, named the same way, the kept outputs
# listed on standard output, and the same exit status (0 all done, 1 a file failed, 3 a
# source ended early).
#
# Usage: convert-parallel.sh -S LOGIN[,LOGIN...] -p PROFILE -o FOLDER [OPTIONS] [--] FILE...
#        (or the files one a line on standard input, with no FILE given)
#   -S, --sshlogin LOGINS  the machines, as parallel takes them ("host", "user@host",
#                          "4/host" for four jobs there, ":" for this machine); repeatable
#   -p PROFILE             the output profile
#   -o FOLDER              where the outputs go
#   -j, --jobs N           files converted at once on each machine without an N/ of its
#                          own (default 1: one conversion already uses every core)
#   --shared               the files and FOLDER lie on a folder every machine sees under the
#                          same path; else each file is sent to its machine and its output
#                          fetched back
#   --program PATH         mkvconverter-cli on the machines (default: found on their PATH)
#   --ssh COMMAND          the ssh command (default: ssh)
#   --joblog FILE          parallel's record of each job: machine, time, exit status
#   --convert WORD         one more word for convert (--convert --crf --convert 24); repeatable
set -euo pipefail

logins=() jobs=1 profile= out= shared=false program=mkvconverter-cli ssh=ssh joblog= more=() files=()
usage() { sed -n '2,/^set /p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2; }
while [ $# -gt 0 ]; do
    case $1 in
    -S | --sshlogin) logins+=("$2"); shift 2 ;;
    -p | --profile) profile=$2; shift 2 ;;
    -o | --output) out=$2; shift 2 ;;
    -j | --jobs) jobs=$2; shift 2 ;;
    --shared) shared=true; shift ;;
    --program) program=$2; shift 2 ;;
    --ssh) ssh=$2; shift 2 ;;
    --joblog) joblog=$2; shift 2 ;;
    --convert) more+=("$2"); shift 2 ;;
    -h | --help) usage ;;
    --) shift; files+=("$@"); break ;;
    -*) echo "convert-parallel.sh: unknown option $1" >&2; usage ;;
    *) files+=("$1"); shift ;;
    esac
done
[ ${#logins[@]} -gt 0 ] && [ -n "$profile" ] && [ -n "$out" ] || usage
if [ ${#files[@]} -eq 0 ]; then mapfile -t files; fi
[ ${#files[@]} -gt 0 ] || { echo "convert-parallel.sh: no input files" >&2; exit 2; }

mkdir -p "$out"
out=$(cd "$out" && pwd)
# The jobs' own records, from which the one exit status is made.
records=$(mktemp -d "$out/.convert-parallel.XXXXXX")
trap 'rm -rf "$records"' EXIT
login_list=$(IFS=,; echo "${logins[*]}")
quoted_more=
[ ${#more[@]} -eq 0 ] || quoted_more=$(printf ' %q' "${more[@]}")
program=$(printf '%q' "$program")
profile=$(printf '%q' "$profile")

absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
set +e
if $shared; then
    # Every machine sees the same paths: each writes into the output folder itself and lists
    # what it kept, as one convert does.
    for file in "${files[@]}"; do absolute "$file"; done |
        parallel --will-cite -j "$jobs" --ssh "$ssh" -S "$login_list" --joblog "$records/jobs" -q \
            sh -c "$program convert -p $profile -o $(printf '%q' "$out")$quoted_more -- \"\$1\"" \
            convert {}
else
    # Each file goes to its machine's scratch folder as DIR/./NAME, which puts NAME there;
    # the job converts into out.N, which comes back beside the others and is merged below.
    for file in "${files[@]}"; do
        file=$(absolute "$file")
        echo "$(dirname "$file")/./$(basename "$file")"
    done | (cd "$records" && parallel --will-cite -j "$jobs" --ssh "$ssh" -S "$login_list" \
        --joblog "$records/jobs" --workdir ... --transferfile {} --return out.{#} --cleanup -q \
        sh -c "mkdir -p out.\$2 && $program convert -p $profile -o out.\$2$quoted_more -- \"\$1\" >/dev/null" \
        convert {/} {#})
    for folder in "$records"/out.*; do
        [ -d "$folder" ] || continue
        for output in "$folder"/* "$folder"/.[!.]*; do
            [ -e "$output" ] || continue
            target=$out/$(basename "$output")
            mv -n "$output" "$target"
            [ -e "$output" ] && { echo "convert-parallel.sh: $target exists; kept $output" >&2; continue; }
            echo "$target"
        done
    done
fi
set -e

# One convert's status: 1 when any file failed (or a job could not run), else 3 when a
# source ended early, else 0.
status=0
while IFS=$'\t' read -r _ _ _ _ _ _ exitval signal _; do
    [ "$exitval" = Exitval ] && continue
    if [ "$exitval" != 0 ] && [ "$exitval" != 3 ] || [ "$signal" != 0 ]; then
        status=1
    elif [ "$exitval" = 3 ] && [ $status = 0 ]; then
        status=3
    fi
done <"$records/jobs"
[ "$(($(wc -l <"$records/jobs") - 1))" -eq ${#files[@]} ] || status=1
[ -z "$joblog" ] || cp "$records/jobs" "$joblog"
exit $status
