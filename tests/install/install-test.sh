#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the tree a desktop expects: the programs,
# their data under share/, the launcher entry, the icons and the software-centre description,
# which the desktop's own validators must accept; then the installed converter finds its
# catalog under share/.
# Usage: install-test.sh BUILD-FOLDER
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$root/usr" >/dev/null
id=com.brevolt.MkvConverter
for file in bin/mkvconverter bin/mkvconverter-cli share/mkvconverter/Profile/general.xml \
    share/mkvconverter/Resource/app.png "share/mkvconverter/Skin/Snow Leopard/skin.qss" \
    share/mkvconverter/settings.ini share/mkvconverter/translations/mkvconverter_en.qm \
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/icons/hicolor/scalable/apps/$id.svg lib/systemd/user/mkvconverter-watch@.service; do
    [ -s "$root/usr/$file" ] || fail "$file is not installed"
done
for size in 16 22 24 32 48 64 128 256; do
    picture="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -s "$picture" ] || fail "no ${size}x${size} icon"
    file "$picture" | grep -q "$size x $size" || fail "the ${size}x${size} icon is $(file -b "$picture")"
done
[ -z "$(find "$root/usr/bin" -type f ! -name 'mkvconverter*')" ] || fail "bin/ holds more than the programs"

entry="$root/usr/share/applications/$id.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
grep -qx 'Exec=mkvconverter %F' "$entry" || fail "the entry does not hand files to the window"
grep -qx 'Categories=AudioVideo;Video;AudioVideoEditing;' "$entry" || fail "categories"
for type in video/x-matroska audio/x-matroska video/webm; do
    grep -q "^MimeType=.*$type;" "$entry" || fail "the entry does not open $type"
done
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "appstreamcli refuses the metainfo"

# Run from the installed tree, away from the build: the catalog comes from share/.
listing=$(cd / && "$root/usr/bin/mkvconverter-cli" profiles) || fail "the installed converter fails"
grep -q 'mp4-h264' <<<"$listing" || fail "the installed converter lists no profiles"

bin="$root/usr/bin"
# Without a display the window says why and ends with status 1 instead of aborting.
status=0
said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM MKVCONVERTER_LANG=en \
    "$bin/mkvconverter" 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "mkvconverter without a display ended with status $status: $said"
grep -q "no display" <<<"$said" || fail "mkvconverter without a display says: $said"
# Both programs answer --help and --version without a display, in the language asked for.
for program in mkvconverter mkvconverter-cli; do
    version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin/$program" --version) || fail "$program --version"
    [[ "$version" =~ ^$program\ [0-9]+\.[0-9]+ ]] || fail "$program --version says: $version"
    help=$(env -u DISPLAY -u WAYLAND_DISPLAY MKVCONVERTER_LANG=en "$bin/$program" --help) ||
        fail "$program --help"
    grep -q "^usage: $program" <<<"$help" || fail "$program --help says: $help"
    help=$(env -u DISPLAY -u WAYLAND_DISPLAY MKVCONVERTER_LANG=zh LANG=C "$bin/$program" --help)
    grep -q "^用法: $program" <<<"$help" || fail "$program --help in Chinese says: $help"
done
echo "installed tree checked"
