#!/usr/bin/env bash
# The window modes under a real X server: --window opens an 800 x 600 window
# in the middle of the 1280 x 1024 screen with the page drawn at its own
# size; Alt+Enter switches to the full screen (page scaled to fit) and back;
# --scale=integer keeps the full-screen page at its own size, black around
# it. Where the page lies is checked by the sign's colours, read from
# napis.bmp, at the places zentil.dat gives.
#
#   bash e2e_window.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: e2e_window.sh BUILD_DIR SOURCE_DIR}" && pwd)
source "$(dirname "$0")/e2e_lib.bash"

content="$BUILD_DIR/demo-content"
[ -f "$content/zentil.dat" ] || e2e_fail "no demo content in $content"
e2e_require
probe="$BUILD_DIR/zentil-xwdprobe"
mapfile -t lines < <(tr -d '\n' <"$content/zentil.dat" | tr '\r' '\n')
read -ra sign1 <<<"${lines[15]}"
e2e_start_x
e2e_viewport
read -r fullx fully fullw fullh <<<"$E2E_VX $E2E_VY $E2E_VW $E2E_VH"

# "X,Y RRGGBB" lines for a 4 x 4 grid over sign frame 1, whose colours the
# first title paint shows.
sign_points=()
pic_points=()
for i in 1 3 5 7; do
    for j in 1 3 5 7; do
        dx=$((sign1[2] * i / 8)) dy=$((sign1[3] * j / 8))
        sign_points+=("$((sign1[4] + dx)),$((sign1[5] + dy))")
        pic_points+=("$((sign1[0] + dx)),$((sign1[1] + dy))")
    done
done
expected=$(paste -d' ' <(printf '%s\n' "${sign_points[@]}") <("$probe" bmp "$content/napis.bmp" "${pic_points[@]}" | cut -d' ' -f2))
# The sign must not be one colour, or a misplaced page could still match.
[ "$(cut -d' ' -f2 <<<"$expected" | sort -u | wc -l)" -gt 1 ] || e2e_fail "sign frame 1 is one colour: no use for placing"

at() { E2E_VX=$1 E2E_VY=$2 E2E_VW=$3 E2E_VH=$4; }
geometry_is() {  # X Y W H: where the window lies now
    eval "$(e2e_xdotool getwindowgeometry --shell "$E2E_WINDOW")"
    [ "$X,$Y ${WIDTH}x$HEIGHT" = "$1,$2 $3x$4" ]
}
expect_geometry() {
    e2e_poll geometry_is "$@" || e2e_fail "the window lies at $X,$Y ${WIDTH}x$HEIGHT, not $1,$2 $3x$4"
}
switch() {
    e2e_xdotool windowfocus --sync "$E2E_WINDOW"
    e2e_xdotool key alt+Return
}

# ---- --window: 800 x 600 in the middle, the page at its own size ------------
wx=$(((E2E_SW - 800) / 2)) wy=$(((E2E_SH - 600) / 2))
e2e_xdotool mousemove 0 0
e2e_start_zentil "$content" --window
expect_geometry "$wx" "$wy" 800 600
echo "--window: 800x600 at $wx,$wy"
at "$wx" "$wy" 800 600
e2e_move "$(e2e_screen_point 790 590)"  # the first move paints the title, pointer in a corner
e2e_await_screen "the sign in the window" "$expected"

# ---- Alt+Enter: the full screen, the page scaled to fit; and back ----------
switch
expect_geometry 0 0 "$E2E_SW" "$E2E_SH"
at "$fullx" "$fully" "$fullw" "$fullh"
e2e_await_screen "the sign over the full screen after Alt+Enter" "$expected"
switch
expect_geometry "$wx" "$wy" 800 600
at "$wx" "$wy" 800 600
e2e_await_screen "the sign in the window after Alt+Enter again" "$expected"
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "zentil ended while switching"
kill -TERM "$E2E_PID"
e2e_expect_exit "SIGTERM"

# ---- --scale=integer over the full screen: the page at its own size ---------
e2e_start_zentil "$content" --scale=integer
expect_geometry 0 0 "$E2E_SW" "$E2E_SH"
at "$wx" "$wy" 800 600
e2e_move "$(e2e_screen_point 790 590)"
e2e_await_screen "the sign at its own size in the middle of the screen" "$expected"
e2e_dump "$E2E_WORK/screen.xwd"
outside=$("$probe" screen "$E2E_WORK/screen.xwd" "$((wx - 1)),$((wy + 300))" "$((wx + 400)),$((wy - 1))" | cut -d' ' -f2 | sort -u)
[ "$outside" = 000000 ] || e2e_fail "around the page the screen shows $outside, not black"
kill -TERM "$E2E_PID"
e2e_expect_exit "SIGTERM"
echo "PASS"
