#!/usr/bin/env bash
# The cluster scripts against one local convert: eight files over two "machines" (two ssh
# logins on this machine, through an sshd of the test's own on a high port with throw-away
# keys), sent and fetched back, and again on a shared folder; a damaged file gives the same
# exit status as on one machine; a Slurm array task converts its line of the list.
# Usage: cluster-test.sh SOURCE-FOLDER BIN-FOLDER
set -euo pipefail
source=$(cd "$1" && pwd) bin=$(cd "$2" && pwd)
cli=$bin/mkvconverter-cli
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
for program in /usr/sbin/sshd ssh ssh-keygen parallel rsync; do
    command -v "$program" >/dev/null || skip "$program is not installed (tools/setup.sh installs it)"
done

root=$(mktemp -d)
sshd_pid=
cleanup() { [ -z "$sshd_pid" ] || kill "$sshd_pid" 2>/dev/null || true; rm -rf "$root"; }
trap cleanup EXIT
mkdir -p "$root/ssh" "$root/media" "$root/home"
# The sshd lets in this user alone, with the test's key, on a port nobody else uses.
ssh-keygen -q -t ed25519 -N '' -f "$root/ssh/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$root/ssh/user_key"
cp "$root/ssh/user_key.pub" "$root/ssh/authorized_keys"
chmod 700 "$root" "$root/ssh"
port=$((20000 + RANDOM % 20000))
cat >"$root/ssh/sshd_config" <<CONFIG
Port $port
ListenAddress 127.0.0.1
HostKey $root/ssh/host_key
PidFile $root/ssh/sshd.pid
AuthorizedKeysFile $root/ssh/authorized_keys
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
AllowUsers $(id -un)
# A sanitizer build's run-time options reach the programs the logins start.
AcceptEnv ASAN_OPTIONS UBSAN_OPTIONS
CONFIG
mkdir -p /run/sshd 2>/dev/null || true
/usr/sbin/sshd -f "$root/ssh/sshd_config" -D -e 2>"$root/ssh/sshd.log" &
sshd_pid=$!
cat >"$root/ssh/config" <<CONFIG
Host machine-one machine-two
    HostName 127.0.0.1
    Port $port
    User $(id -un)
    IdentityFile $root/ssh/user_key
    IdentitiesOnly yes
    StrictHostKeyChecking no
    UserKnownHostsFile /dev/null
    LogLevel ERROR
    BatchMode yes
    SendEnv ASAN_OPTIONS UBSAN_OPTIONS
CONFIG
ssh="ssh -F $root/ssh/config"
for _ in $(seq 50); do $ssh machine-one true 2>/dev/null && break; sleep 0.1; done
$ssh machine-one true 2>/dev/null ||
    skip "the test's sshd does not let this user in: $(tail -3 "$root/ssh/sshd.log" | tr '\n' ' ')"

# Eight sources of different lengths and sizes, one name with a space.
files=()
for i in 1 2 3 4 5 6 7 8; do
    file="$root/media/clip $i.mkv"
    [ "$i" -gt 1 ] && file="$root/media/clip$i.mkv"
    "$bin/make-test-media" --size $((160 + 32 * i))x$((96 + 16 * i)) --duration "1.$i" "$file" >/dev/null 2>&1 ||
        fail "make-test-media $file"
    files+=("$file")
done

# What an output holds, without its name, and without the bitrates: an encoder's bits depend
# on how many threads it had, which depends on how many conversions shared the machine.
facts() {
    "$cli" probe "$1" | grep -v -e '^File Name:' -e 'not a Matroska file' -e 'File Size:' \
        -e '^Bit Rate:' | sed -E 's/[0-9]+ kb\/s/N kb\/s/g'
}
# Each source has one output in the folder, with the facts of the local one.
compare() {
    local folder=$1 listing=$2
    [ "$(find "$folder" -maxdepth 1 -type f ! -name '.*' | wc -l)" -eq 8 ] ||
        fail "$folder holds $(ls "$folder")"
    [ "$(wc -l <"$listing")" -eq 8 ] || fail "$listing lists: $(cat "$listing")"
    for file in "${files[@]}"; do
        name=$(basename "$file")
        local_output=$(find "$root/local" -name "$name"'_(new)_????.mp4')
        output=$(find "$folder" -name "$name"'_(new)_????.mp4')
        [ "$(wc -l <<<"$output")" -eq 1 ] && [ -n "$output" ] || fail "$folder: no single output for $name"
        grep -qxF "$output" "$listing" || fail "$output is not listed"
        [ "$(facts "$output")" = "$(facts "$local_output")" ] || fail "$output differs from $local_output"
    done
}

"$cli" convert -p mp4-h264 -o "$root/local" "${files[@]}" >"$root/local.txt" 2>/dev/null ||
    fail "the local convert failed"

scripts=$source/tools/cluster
"$scripts/convert-parallel.sh" --ssh "$ssh" -S machine-one -S machine-two --program "$cli" \
    --joblog "$root/sent.log" -p mp4-h264 -o "$root/sent" "${files[@]}" >"$root/sent.txt" ||
    fail "the sent conversions failed (status $?)"
compare "$root/sent" "$root/sent.txt"
for machine in machine-one machine-two; do
    grep -q "	$machine	" "$root/sent.log" || fail "$machine converted nothing"
done

printf '%s\n' "${files[@]}" | "$scripts/convert-parallel.sh" --shared --ssh "$ssh" \
    -S machine-one,machine-two --program "$cli" -p mp4-h264 -o "$root/shared" >"$root/shared.txt" ||
    fail "the shared conversions failed"
compare "$root/shared" "$root/shared.txt"

# A damaged file: the status one convert gives, in both ways.
printf '\x1a\x45\xdf\xa3 damaged' >"$root/media/damaged.mkv"
set +e
"$cli" convert -p mp4-h264 -o "$root/local-damaged" "${files[0]}" "$root/media/damaged.mkv" >/dev/null 2>&1
expected=$?
"$scripts/convert-parallel.sh" --ssh "$ssh" -S machine-one -S machine-two --program "$cli" \
    -p mp4-h264 -o "$root/damaged" "${files[0]}" "$root/media/damaged.mkv" >/dev/null 2>&1
sent=$?
"$scripts/convert-parallel.sh" --shared --ssh "$ssh" -S machine-one -S machine-two --program "$cli" \
    -p mp4-h264 -o "$root/damaged-shared" "${files[0]}" "$root/media/damaged.mkv" >/dev/null 2>&1
shared=$?
set -e
[ "$expected" = 1 ] && [ "$sent" = 1 ] && [ "$shared" = 1 ] ||
    fail "damaged: one machine $expected, sent $sent, shared $shared"
[ "$(find "$root/damaged" -name '*.mp4' | wc -l)" -eq 1 ] || fail "the good file's output is missing"

# Slurm: submitted as one task per line; a task converts its line.
printf '%s\n' "${files[@]}" >"$root/list"
mkdir -p "$root/fake-bin"
printf '#!/bin/sh\necho "$@" >"%s"\n' "$root/sbatch-args" >"$root/fake-bin/sbatch"
chmod +x "$root/fake-bin/sbatch"
PATH="$root/fake-bin:$PATH" "$scripts/convert-slurm.sh" "$root/list" mp4-h264 "$root/slurm" --crf 30
grep -q -- "--array=1-8 $scripts/convert-slurm.sh $root/list mp4-h264 $root/slurm --crf 30" \
    "$root/sbatch-args" || fail "sbatch was given: $(cat "$root/sbatch-args")"
for task in 1 2 3 4 5 6 7 8; do
    SLURM_ARRAY_TASK_ID=$task MKVCONVERTER_CLI=$cli "$scripts/convert-slurm.sh" "$root/list" \
        mp4-h264 "$root/slurm" >>"$root/slurm.txt" 2>/dev/null || fail "slurm task $task"
done
compare "$root/slurm" "$root/slurm.txt"
echo "PASS"
