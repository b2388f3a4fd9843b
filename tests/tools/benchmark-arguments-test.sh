#!/usr/bin/env bash
# The benchmarks' command lines: --help and -h print the usage and succeed; an unknown option,
# or a word where a number belongs, is refused with the usage on standard error and status 2
# before anything is measured.
# Usage: benchmark-arguments-test.sh BIN-FOLDER
set -uo pipefail
bin=$1
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect STATUS PROGRAM WORDS...
expect() {
    local status=$1 program=$2
    shift 2
    timeout 30 "$bin/$program" "$@" >"$out" 2>"$err"
    local got=$?
    [ "$got" = "$status" ] || { fail "$program $*: status $got, not $status"; return; }
    if [ "$status" = 0 ]; then
        grep -q "^usage: $program" "$out" || fail "$program $*: no usage on standard output"
    else
        grep -q "^usage: $program" "$err" || fail "$program $*: no usage on standard error"
        [ ! -s "$out" ] || fail "$program $*: wrote to standard output"
    fi
}

for program in burn-benchmark catalog-benchmark copy-benchmark player-benchmark probe-benchmark \
    profile-benchmark quality-benchmark reencode-benchmark tasklist-benchmark; do
    expect 0 "$program" --help
    expect 0 "$program" -h
    expect 2 "$program" --no-such-option
done
expect 2 burn-benchmark 10 many
expect 2 catalog-benchmark 1000 many
expect 2 copy-benchmark ten
expect 2 copy-benchmark 0
expect 2 player-benchmark 5s
expect 2 probe-benchmark 0
expect 2 probe-benchmark 3 /tmp/unused extra
expect 2 profile-benchmark --seconds fast
expect 2 profile-benchmark --seconds
expect 2 reencode-benchmark 10 /tmp/unused long
expect 2 reencode-benchmark --parallel many 10 /tmp/unused
expect 2 tasklist-benchmark generate many /tmp/unused
expect 2 tasklist-benchmark list
expect 2 quality-benchmark one-file
[ "$failures" = 0 ] && echo "all benchmark command lines handled"
exit $((failures > 0))
