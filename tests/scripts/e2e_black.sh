#!/usr/bin/env bash
# Black until the first paint: with a napis.bmp whose colour 0 is bright,
# the window shows black from activation until the first pointer move, and
# that colour once the move has painted the title (which clears the page to
# index 0), so the check can tell the two apart.
#
#   bash e2e_black.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: e2e_black.sh BUILD_DIR SOURCE_DIR}" && pwd)
source "$(dirname "$0")/e2e_lib.bash"

content="$BUILD_DIR/demo-content"
[ -f "$content/zentil.dat" ] || e2e_fail "no demo content in $content"
e2e_require
e2e_start_x
e2e_viewport

# The demo content with colour 0 of napis.bmp made orange (the colour table
# follows the 14-byte file header and the info header, whose size comes
# first in it).
folder="$E2E_WORK/folder"
cp -r "$content" "$folder"
header=$(od -An -tu4 -j14 -N4 "$folder/napis.bmp" | tr -d ' ')
printf '\x20\x80\xff\x00' | dd of="$folder/napis.bmp" bs=1 seek=$((14 + header)) conv=notrunc status=none
bright=FF8020

# In a window, with the pointer parked outside it: no pointer enters it, so
# nothing counts as a first move until the test moves.
e2e_poll eval 'e2e_xdotool mousemove 5 5 && [ "$(e2e_xdotool getmouselocation | cut -d" " -f1)" = x:5 ]' ||
    e2e_fail "the pointer could not be parked in the corner"
wx=$(((E2E_SW - 800) / 2)) wy=$(((E2E_SH - 600) / 2))
E2E_VX=$wx E2E_VY=$wy E2E_VW=800 E2E_VH=600
e2e_start_zentil "$folder" --window
points="5,5 795,595 400,580"
expect() { local p out=""; for p in $points; do out+="$p $1"$'\n'; done; echo "${out%$'\n'}"; }

# Activation has set napis.bmp's palette; the window stays black, also a
# while later (the program is waiting for the move, not still starting).
sleep 1
e2e_await_screen "black before the first move" "$(expect 000000)"
sleep 1.5
e2e_dump "$E2E_WORK/screen.xwd"
e2e_dump_matches "$E2E_WORK/screen.xwd" "$(expect 000000)" || e2e_fail "before the first move: $E2E_MISMATCH"
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "zentil ended before the first move"

# The first move paints the title over a page cleared to colour 0.
e2e_move "$(e2e_screen_point 20 20)"
e2e_await_screen "colour 0 of napis.bmp after the first move" "$(expect "$bright")"
kill -TERM "$E2E_PID"
e2e_expect_exit "SIGTERM"
echo "PASS"
