#!/usr/bin/env bash
# Collects the window's texts from the views into the English translation, keeping what is
# translated already; edit the result with Qt Linguist or by hand. A .ts file given as the
# argument is updated instead of the shipped one.
set -euo pipefail
target=$(realpath -m "${1:-$(dirname "$0")/../data/translations/mkvconverter_en.ts}")
cd "$(dirname "$0")/.."
/usr/lib/qt6/bin/lupdate -locations none -source-language zh_CN -target-language en \
    shell editing -ts "$target"
