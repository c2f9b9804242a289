#!/usr/bin/env bash
# make demo: plays a scripted session of the demo content through
# zentil-replay, with no display, and writes numbered screenshots and one
# animated GIF into OUT (BUILD/demo/ by default). The GIF shows each shot as
# long as it lasted in the session's virtual time.
#
#   run.sh [BUILD [OUT]]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
content="$build/demo-content"
out="${2:-$build/demo}"
[ -f "$content/zentil.dat" ] || { echo "demo: no demo content in $content (build first)"; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)  # the replay runs in the content folder
rm -f "$out"/frame-*.png "$out"/session.*
"$build/zentil-demo-script" "$content" "$out" > "$out/session.replay"
"$build/zentil-replay" -C "$content" "$out/session.replay" > "$out/session.log"
sed -n 's/^clock //p' "$out/session.log" > "$out/session.times"
"$build/zentil-animate" "$out/session.gif" "$out/session.times" "$out"/frame-*.png
count=$(ls "$out"/frame-*.png | wc -l)
echo "demo: $count screenshots in $out/frame-NNN.png, the whole session in $out/session.gif"
