#!/usr/bin/env bash
# make bench-desktop: the real program under Xvfb at 1280 x 1024, on the
# demo board, the pointer moved 2 000 times at about 60 moves a second; the
# CPU time of the program plus the X server per move, for the window-surface
# present (only changed rectangles sent, the way chosen where there is no
# GPU) and for SDL's renderer redrawing the whole window, in the same run.
# Then the latency a player feels, both ways: from the pointer event entering
# the X server to the window's pixels changing (zentil-damageprobe, by the
# server's own timestamps at both ends: milliseconds), over LATENCY_MOVES
# moves, each made once the window has come to rest. Then the idle cost of
# the title (the sign blinking) over 20 s, both ways.
#
#   bash bench/desktop.sh [BUILD]      MOVES=N (default 2000), LATENCY_MOVES=N (default 300),
#                                      IDLE_SECONDS=N (default 20)
set -uo pipefail
BUILD_DIR=$(cd "${1:-build}" && pwd)
moves=${MOVES:-2000}
latency_moves=${LATENCY_MOVES:-300}
idle_seconds=${IDLE_SECONDS:-20}
source "$(dirname "$0")/../tests/scripts/e2e_lib.bash"

content="$BUILD_DIR/demo-content"
[ -f "$content/zentil.dat" ] || e2e_fail "no demo content in $content (build the demo-content target)"
e2e_require
probe="$BUILD_DIR/zentil-xwdprobe"
damageprobe="$BUILD_DIR/zentil-damageprobe"
[ -x "$damageprobe" ] || e2e_fail "no $damageprobe (it needs Debian's libx11-dev and libxdamage-dev when configuring)"
ticks=$(getconf CLK_TCK)

# CPU seconds (user + system) a process has used, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
both_ticks() { echo $(($(cpu_ticks "$E2E_PID") + $(cpu_ticks "$E2E_XVFB"))); }

# The corner picture's size, which the moves keep clear of.
read -r bw bh < <("$probe" bmpsize "$content/brko.bmp")

e2e_start_x
e2e_viewport

# Screen points over the board, clear of the corner picture, in a fixed
# zigzag: the first $1, one "X Y" a line.
board_points() {
    local i x y
    for ((i = 0; i < $1; ++i)); do
        x=$((bw + 20 + (i * 37) % (760 - bw))) y=$((bh + 20 + (i * 53) % (560 - bh)))
        e2e_to_screen "$x" "$y"
        echo "${E2E_POINT%,*} ${E2E_POINT#*,}"
    done
}
# An xdotool script of those moves, one every 16 ms.
script="$E2E_WORK/moves.xdo"
board_points "$moves" | while read -r x y; do
    echo "mousemove $x $y"
    echo "sleep 0.016"
done >"$script"
board_points "$latency_moves" >"$E2E_WORK/latency.points"

stop_zentil() {
    kill -TERM "$E2E_PID" 2>/dev/null
    wait "$E2E_PID" 2>/dev/null
    E2E_PID=
}

# Starts the program with ZENTIL_PRESENT=$1 (empty: the way it chooses
# itself, which on Xvfb is the window surface) and opens the board.
open_board() { ZENTIL_PRESENT=$1 e2e_open_board "$content"; }

# Opens the board the way $1 names and prints the CPU microseconds per move.
board_run() {
    open_board "$1"
    local before after
    before=$(both_ticks)
    timeout 600 xdotool "$script" || e2e_fail "xdotool could not play the moves"
    sleep 1
    after=$(both_ticks)
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "zentil ended during the moves"
    stop_zentil
    echo $(((after - before) * 1000000 / ticks / moves))  # microseconds per move
}

# Opens the board the way $1 names and prints the probe's line: "moves N
# changed C median MS p99 MS probe-median US probe-p99 US".
latency_run() {
    open_board "$1"
    local figures
    figures=$("$damageprobe" "$E2E_WINDOW" <"$E2E_WORK/latency.points") || e2e_fail "zentil-damageprobe failed"
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "zentil ended during the moves"
    stop_zentil
    echo "$figures"
}

# Starts the program, paints the title and measures the next idle seconds.
idle_run() {
    ZENTIL_PRESENT=$1 e2e_start_zentil "$content"
    sleep 1
    e2e_move "$(e2e_screen_point 10 10)"
    sleep 1
    local before after
    before=$(both_ticks)
    sleep "$idle_seconds"
    after=$(both_ticks)
    stop_zentil
    echo $(((after - before) * 100000 / ticks / idle_seconds))  # thousandths of a core
}

echo "zentil on Xvfb 1280x1024, $moves pointer moves over the board at about 60 a second"
echo "CPU of zentil + the X server:"
surface=$(board_run "")
renderer=$(board_run renderer)
printf '  %-34s %6d us per move\n' "changed rectangles (its own choice)" "$surface" "whole window (SDL renderer)" "$renderer"
ratio=$(awk -v a="$surface" -v b="$renderer" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
verdict=$(awk -v r="$ratio" 'BEGIN { print (r <= 0.3 ? "met" : "NOT met") }')
echo "  ratio                              $ratio  (target <= 0.30: $verdict)"
echo "Latency from the pointer event entering the X server to the window changing ($latency_moves moves, each from rest):"
for way in "changed rectangles (its own choice)|" "whole window (SDL renderer)|renderer"; do
    read -r _ n _ changed _ median _ p99 _ probe_median _ probe_p99 <<<"$(latency_run "${way#*|}")"
    printf '  %-34s median %3d ms  99th percentile %3d ms  (%d of %d moves changed it)\n' \
        "${way%|*}" "$median" "$p99" "$changed" "$n"
    printf '  %-34s median %6d us  99th percentile %6d us\n' "  as the probe saw it" "$probe_median" "$probe_p99"
done
echo "  (the server stamps whole milliseconds of its time as of its last wake-up, which may lag;"
echo "   the probe's clock runs from sending the move to reading the damage, trips to the server included)"
echo "Idle on the title over ${idle_seconds} s (the sign blinks once a second):"
idle_surface=$(idle_run "")
idle_renderer=$(idle_run renderer)
awk -v a="$idle_surface" -v b="$idle_renderer" 'BEGIN {
    printf "  %-34s %6.2f %% of a core\n  %-34s %6.2f %% of a core\n", "changed rectangles (its own choice)", a / 1000, "whole window (SDL renderer)", b / 1000 }'
