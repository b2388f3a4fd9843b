#!/usr/bin/env bash
# Packs the build into its Debian package, checks the package's declared dependencies on the
# libraries loaded at run time, unpacks it into a scratch root with dpkg -x and runs the
# converter from there: its profiles, and the probe of a generated Matroska file.
# Usage: deb-test.sh BUILD-FOLDER MAKE-TEST-MEDIA
set -euo pipefail
build=$1 make_media=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null || fail "cpack failed"
package=$(ls "$work"/out/mkvconverter_*.deb) || fail "no package was made"
depends=$(dpkg-deb -f "$package" Depends)
for library in libavcodec59 libavformat59 libavutil57 libswscale6 libswresample4 libavfilter8 \
    libsdl2-2.0-0 qt6-qpa-plugins libqt6widgets6 libpugixml1v5 libass9 fonts-noto-cjk; do
    grep -qE "(^|, )$library( |,|$)" <<<"$depends" || fail "the package does not depend on $library"
done

dpkg -x "$package" "$work/root"
cli="$work/root/usr/bin/mkvconverter-cli"
[ -x "$work/root/usr/bin/mkvconverter" ] || fail "the window is not in the package"
listing=$(cd / && "$cli" profiles) || fail "profiles failed from the package"
grep -q 'remux-mkv' <<<"$listing" || fail "no profiles from the package's catalog"
"$make_media" "$work/clip.mkv" >/dev/null || fail "no test media"
info=$(cd / && "$cli" probe "$work/clip.mkv") || fail "probe failed from the package"
grep -q 'matroska' <<<"$info" || fail "the probe does not see a Matroska file: $info"
echo "package $(basename "$package") checked"
