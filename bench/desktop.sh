#!/usr/bin/env bash
# make bench-desktop: the real program under Xvfb at 1280 x 1024, on the
# demo board, the pointer moved 2 000 times at about 60 moves a second; the
# CPU time of the program plus the X server per move, for the window-surface
# present (only changed rectangles sent, the way chosen where there is no
# GPU) and for SDL's renderer redrawing the whole window, in the same run.
# Then the idle cost of the title (the sign blinking) over 20 s, both ways.
#
#   bash bench/desktop.sh [BUILD]      MOVES=N (default 2000), IDLE_SECONDS=N (default 20)
set -uo pipefail
BUILD_DIR=$(cd "${1:-build}" && pwd)
moves=${MOVES:-2000}
idle_seconds=${IDLE_SECONDS:-20}
source "$(dirname "$0")/../tests/scripts/e2e_lib.bash"

content="$BUILD_DIR/demo-content"
[ -f "$content/zentil.dat" ] || e2e_fail "no demo content in $content (build the demo-content target)"
e2e_require
probe="$BUILD_DIR/zentil-xwdprobe"
ticks=$(getconf CLK_TCK)

# CPU seconds (user + system) a process has used, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
both_ticks() { echo $(($(cpu_ticks "$E2E_PID") + $(cpu_ticks "$E2E_XVFB"))); }

# The start button's centre and the title pointer's size, as e2e_play finds them.
mapfile -t lines < <(tr -d '\n' <"$content/zentil.dat" | tr '\r' '\n')
read -ra sign3 <<<"${lines[17]}"
read -r k1w k1h < <("$probe" bmpsize "$content/kurzor1.bmp")
read -r bw bh < <("$probe" bmpsize "$content/brko.bmp")

e2e_start_x
e2e_viewport

# An xdotool script of pointer moves over the board, clear of the corner
# picture, in a fixed zigzag, one every 16 ms.
script="$E2E_WORK/moves.xdo"
for ((i = 0; i < moves; ++i)); do
    x=$((bw + 20 + (i * 37) % (760 - bw))) y=$((bh + 20 + (i * 53) % (560 - bh)))
    e2e_to_screen "$x" "$y"
    echo "mousemove ${E2E_POINT%,*} ${E2E_POINT#*,}"
    echo "sleep 0.016"
done >"$script"

stop_zentil() {
    kill -TERM "$E2E_PID" 2>/dev/null
    wait "$E2E_PID" 2>/dev/null
    E2E_PID=
}

# Starts the program with ZENTIL_PRESENT=$1 (empty: the way it chooses
# itself, which on Xvfb is the window surface) and opens the board; prints
# the CPU microseconds per move.
board_run() {
    ZENTIL_PRESENT=$1 e2e_start_zentil "$content"
    sleep 1
    e2e_move "$(e2e_screen_point 10 10)"
    sleep 0.5
    e2e_move "$(e2e_screen_point $((sign3[4] + sign3[2] / 2 - k1w / 2)) $((sign3[5] + sign3[3] / 2 - k1h / 2)))"
    e2e_xdotool click 1
    sleep 1
    local before after
    before=$(both_ticks)
    timeout 600 xdotool "$script" || e2e_fail "xdotool could not play the moves"
    sleep 1
    after=$(both_ticks)
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "zentil ended during the moves"
    stop_zentil
    echo $(((after - before) * 1000000 / ticks / moves))  # microseconds per move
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
echo "Idle on the title over ${idle_seconds} s (the sign blinks once a second):"
idle_surface=$(idle_run "")
idle_renderer=$(idle_run renderer)
awk -v a="$idle_surface" -v b="$idle_renderer" 'BEGIN {
    printf "  %-34s %6.2f %% of a core\n  %-34s %6.2f %% of a core\n", "changed rectangles (its own choice)", a / 1000, "whole window (SDL renderer)", b / 1000 }'
