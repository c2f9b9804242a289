#!/usr/bin/env bash
# web-zip.sh WEB_BUILD OUT.zip: packs the browser page that `make web` wrote
# into WEB_BUILD (index.html, page.js, board_open.js, board_zip.js,
# board_check.js, touch.js, zentil.js, zentil.wasm, the code for browsers
# without WebAssembly SIMD zentil-scalar.wasm when zentil.js may load it, the
# board check's check_worker.js, check.js and check.wasm, the archive
# reader's archive.js and archive.wasm, the installed
# page's manifest.webmanifest, app-192.png and app-512.png, the service
# worker service-worker.js that keeps it all for playing offline, the board
# maker's maker.html, maker.js, maker_build.js, maker_views.js,
# maker_png.js, maker_code.js and
# maker_code.wasm, and the demo board in demo/) into one zip, its files at
# the top, ready to unpack into any folder a web host serves. The replay
# driver for Node stays out.
set -euo pipefail
web=${1:?usage: web-zip.sh WEB_BUILD OUT.zip}
out=${2:?usage: web-zip.sh WEB_BUILD OUT.zip}
page=(index.html page.js board_open.js board_zip.js board_check.js touch.js zentil.js zentil.wasm check_worker.js check.js check.wasm archive.js archive.wasm
      manifest.webmanifest app-192.png app-512.png service-worker.js maker.html maker.js maker_build.js maker_views.js maker_png.js maker_code.js maker_code.wasm)
if grep -q 'zentil-scalar\.wasm' "$web/zentil.js" 2>/dev/null; then page+=(zentil-scalar.wasm); fi

for f in "${page[@]}" demo/zentil.dat; do
    [ -f "$web/$f" ] || { echo "web-zip: $web has no $f ('make web' builds the page)" >&2; exit 1; }
done
bash "$(dirname "$0")/zip-folder.sh" "$out" "$web" "${page[@]}" demo
