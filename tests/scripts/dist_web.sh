#!/usr/bin/env bash
# The page's zip, made by tools/dist/web-zip.sh from the browser build as
# `make dist` does: it holds exactly the page and the demo board, the same
# bytes as the build's, at its top; every file the page loads by name is in
# it; a build missing a file of the page gives a message and no zip.
#
#   bash dist_web.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: dist_web.sh BUILD_DIR SOURCE_DIR}" && pwd)
SOURCE_DIR=$(cd "${2:?usage: dist_web.sh BUILD_DIR SOURCE_DIR}" && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=dist_lib.bash
source "$SOURCE_DIR/tests/scripts/dist_lib.bash"

command -v unzip >/dev/null || fail "unzip not found (Debian package unzip; the Makefile installs it)"
web=$(cache_value ZENTIL_WEB_BUILD)
[ -f "$web/zentil.wasm" ] || skip "no browser build in '$web' ('make web' builds it)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(program_version) || exit 1
zip="$work/zentil-$version-web.zip"

bash "$SOURCE_DIR/tools/dist/web-zip.sh" "$web" "$zip" || fail "web-zip.sh failed"
board=(zentil.dat napis.bmp kurzor1.bmp kurzor2.bmp brko.bmp brki.bmp tekstura.bmp)
code=(zentil.wasm)
# The build with WebAssembly SIMD brings the code built without for browsers
# that lack it; its zentil.js names both.
grep -q 'zentil-scalar\.wasm' "$web/zentil.js" && code+=(zentil-scalar.wasm)
expected=$( { printf '%s\n' index.html page.js board_open.js board_zip.js board_check.js touch.js zentil.js check_worker.js check.js check.wasm archive.js archive.wasm \
    manifest.webmanifest app-192.png app-512.png service-worker.js \
    maker.html maker.js maker_build.js maker_views.js maker_png.js maker_code.js maker_code.wasm "${code[@]}"; printf 'demo/%s\n' "${board[@]}"; } | sort)
diff <(echo "$expected") <(zip_names "$zip") || fail "the zip's files differ from the page's (< expected, > in the zip)"

unzip -q "$zip" -d "$work/site" || fail "unzip failed"
while read -r name; do
    cmp -s "$web/$name" "$work/site/$name" || fail "$name in the zip is not the build's"
done <<<"$expected"

# What the page loads by name: the scripts and the icon index.html and
# maker.html name, the icons the manifest names, the toy's script, the
# manifest and the service worker page.js adds, the check's worker
# board_check.js starts and the script that loads, the code each loads, and
# the demo files board_open.js fetches; and every file the service worker
# keeps. (A data: address, such as the maker's empty icon, is no file.)
loaded=$(grep -ohE '(src|href)="[^"]+"' "$work/site/index.html" "$work/site/maker.html" | sed 's/^[a-z]*="//; s/"$//' | grep -v '^data:')
loaded+=$'\n'$(grep -oE '"src": "[^"]+"' "$work/site/manifest.webmanifest" | sed 's/^"src": "//; s/"$//')
grep -q "register('service-worker.js')" "$work/site/page.js" || fail "page.js registers no service-worker.js"
grep -q "href: 'manifest.webmanifest'" "$work/site/page.js" || fail "page.js links no manifest.webmanifest"
loaded+=$'\n'service-worker.js$'\n'manifest.webmanifest
loaded+=$'\n'$(sed -n "s/^const FILES = \[\(.*\)\];/\1/p" "$work/site/service-worker.js" | tr -d "' " | tr ',' '\n')
toy=$(sed -n "s/.*\.src = '\([^']*\)';.*/\1/p" "$work/site/page.js")
[ "$toy" = zentil.js ] || fail "page.js adds no script zentil.js: '$toy'"
loaded+=$'\n'$toy
for file in zentil.wasm zentil-scalar.wasm; do
    grep -q "${file//./\\.}" "$work/site/zentil.js" && loaded+=$'\n'$file
done
worker=$(sed -n "s/.*new Worker('\([^']*\)').*/\1/p" "$work/site/board_check.js")
[ "$worker" = check_worker.js ] || fail "board_check.js starts no worker check_worker.js: '$worker'"
check=$(sed -n "s/.*importScripts('\([^']*\)').*/\1/p" "$work/site/check_worker.js")
[ "$check" = check.js ] || fail "check_worker.js loads no script check.js: '$check'"
loaded+=$'\n'$worker$'\n'$check
grep -q 'check\.wasm' "$work/site/check.js" && loaded+=$'\ncheck.wasm'
grep -q 'maker_code\.wasm' "$work/site/maker_code.js" && loaded+=$'\nmaker_code.wasm'
names=$(sed -n "s/^const BOARD_FILES = \[\(.*\)\];/\1/p" "$work/site/board_open.js" | tr -d "' " | tr ',' '\n')
[ "$(wc -l <<<"$names")" -eq 7 ] || fail "board_open.js names no BOARD_FILES of seven files: $names"
# The archive reader: its script, and its code, which board_zip.js fetches.
archive=$(sed -n "s/.*\.src = '\([^']*\)';.*/\1/p" "$work/site/board_zip.js")
[ "$archive" = archive.js ] || fail "board_zip.js adds no script archive.js: '$archive'"
grep -q "fetch('archive\.wasm')" "$work/site/board_zip.js" || fail "board_zip.js fetches no archive.wasm"
loaded+=$'\narchive.js\narchive.wasm'
loaded+=$'\n'$(sed 's|^|demo/|' <<<"$names")
while read -r name; do
    [ -f "$work/site/$name" ] || fail "the page loads $name, which the zip does not hold"
done <<<"$loaded"

# A build without its code makes no zip, and says which file is missing.
mkdir "$work/broken" && cp -r "$web"/*.html "$web"/*.js "$web/check.wasm" "$web/demo" "$work/broken/"
message=$(bash "$SOURCE_DIR/tools/dist/web-zip.sh" "$work/broken" "$work/broken.zip" 2>&1) &&
    fail "web-zip.sh packed a build without zentil.wasm"
grep -q 'zentil.wasm' <<<"$message" || fail "web-zip.sh's message does not name zentil.wasm: $message"
[ -z "$(ls "$work" | grep '^broken\.zip')" ] || fail "web-zip.sh left a zip or a part of one: $(ls "$work")"
echo "PASS: zentil-$version-web.zip, $(stat -c %s "$zip") bytes"
