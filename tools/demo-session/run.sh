#!/usr/bin/env bash
# make demo: plays a scripted session of the demo content through
# zentil-replay, with no display, and writes numbered screenshots and one
# animated GIF into BUILD/demo/.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
content="$build/demo-content"
out="$build/demo"
[ -f "$content/zentil.dat" ] || { echo "demo: no demo content in $content (build first)"; exit 1; }
rm -rf "$out"
mkdir -p "$out"
"$build/zentil-demo-script" "$content" "$out" > "$out/session.replay"
"$build/zentil-replay" -C "$content" "$out/session.replay" > "$out/session.log"
"$build/zentil-animate" "$out/session.gif" 180 "$out"/frame-*.png
count=$(ls "$out"/frame-*.png | wc -l)
echo "demo: $count screenshots in $out/frame-NNN.png, the whole session in $out/session.gif"
