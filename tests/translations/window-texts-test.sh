#!/usr/bin/env bash
# Every text of the window has its English translation: the views' texts are collected into a
# scratch copy of the shipped translation, and any text left untranslated there is listed.
# Usage: window-texts-test.sh
set -euo pipefail
here=$(dirname "$0")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$here/../../data/translations/mkvconverter_en.ts" "$scratch/en.ts"
"$here/../../tools/update-translations.sh" "$scratch/en.ts" >"$scratch/lupdate.log" 2>&1 ||
    { cat "$scratch/lupdate.log"; exit 1; }
# A text without a translation: marked unfinished (new to the file) or translated as nothing.
missing=$(awk '
    /<source>/ { source = $0; sub(/.*<source>/, "", source); sub(/<\/source>.*/, "", source) }
    /<translation type="unfinished"/ || /<translation><\/translation>/ { print "  " source }
' "$scratch/en.ts")
if [ -n "$missing" ]; then
    echo "FAIL: window texts without an English translation in data/translations/mkvconverter_en.ts"
    echo "(run tools/update-translations.sh and translate them):"
    echo "$missing"
    exit 1
fi
echo "every window text has its English translation ($(grep -c '<message>' "$scratch/en.ts") texts)"
