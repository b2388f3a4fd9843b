#!/usr/bin/env bash
# Every C++ source of the tree is formatted by the root .clang-format; names the files that
# are not, with the command that formats them.
# Usage: format-test.sh SOURCE-FOLDER
set -uo pipefail
cd "$1" || exit 1
mapfile -t files < <(find app editing engine media model player shell tests tools \
    -name '*.cpp' -o -name '*.h' -o -name '*.c' | sort)
unformatted=()
for f in "${files[@]}"; do
    clang-format --style=file "$f" | cmp -s - "$f" || unformatted+=("$f")
done
if [ ${#unformatted[@]} -gt 0 ]; then
    printf 'Not formatted (clang-format -i FILE):\n'
    printf '  %s\n' "${unformatted[@]}"
    exit 1
fi
echo "${#files[@]} files formatted"
