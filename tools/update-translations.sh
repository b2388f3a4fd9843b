#!/usr/bin/env bash
# Collects the window's texts from the views into the English translation, keeping what is
# translated already; edit the result with Qt Linguist or by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
/usr/lib/qt6/bin/lupdate -locations none -source-language zh_CN -target-language en \
    shell editing -ts data/translations/mkvconverter_en.ts
