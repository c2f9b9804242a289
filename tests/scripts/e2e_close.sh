#!/usr/bin/env bash
# The real program under a real X server: its borderless window covers the
# screen; the picture it cannot read brings up the desktop's error box, named
# for the program and saying exactly the program's message (the box is
# compared pixel for pixel with SDL's box for that text, drawn on the same
# server), also written to standard error; the program goes on once the box
# is gone, and a close request (SIGTERM) ends it with status 1, the run
# having shown an error.
#
#   bash e2e_close.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: e2e_close.sh BUILD_DIR SOURCE_DIR}" && pwd)
source "$(dirname "$0")/e2e_lib.bash"

e2e_require
[ -x "$BUILD_DIR/zentil-msgbox" ] || e2e_fail "no $BUILD_DIR/zentil-msgbox to draw the expected box with"
e2e_start_x
e2e_viewport

# A folder holding only napis.bmp, a valid 2 x 2 picture with two colours:
# activation reads it, then fails on the missing kurzor1.bmp.
folder="$E2E_WORK/folder"
mkdir -p "$folder"
e2e_small_napis "$folder/napis.bmp" '\x00\x00\x00\x00'
message="Cannot open file kurzor1.bmp."

# The pointer rests away from where the box comes, so that no button of it
# is drawn as hovered.
e2e_xdotool mousemove 0 0
e2e_start_zentil "$folder"
echo "window $E2E_WINDOW is up"

# One borderless window over the whole display.
eval "$(e2e_xdotool getwindowgeometry --shell "$E2E_WINDOW")"
[ "$X,$Y ${WIDTH}x$HEIGHT" = "0,0 ${E2E_SW}x$E2E_SH" ] ||
    e2e_fail "the window lies at $X,$Y ${WIDTH}x$HEIGHT, not over the ${E2E_SW}x$E2E_SH screen"

# The activation's failure shows one box, which must come up.
box_up() { box=$(e2e_box); }
e2e_poll box_up || e2e_fail "no message box came up within ${E2E_WAIT}s"
echo "message box $box is up"
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "zentil ended while its message box was up"
grep -qxF "zentil: $message" "$E2E_LOG" || e2e_fail "standard error does not say 'zentil: $message'"

# Its picture, once drawn: the same as SDL's own box with the same caption
# and text. The box is dumped until two dumps agree, so a box still being
# drawn is not taken.
dump_window() {  # WINDOW FILE: dumps the window until it stays the same
    local previous="$E2E_WORK/previous.xwd" i
    timeout 20 xwd -id "$1" -silent >"$previous" 2>/dev/null || return 1
    for ((i = 0; i < 20; ++i)); do
        sleep 0.2
        timeout 20 xwd -id "$1" -silent >"$2" 2>/dev/null || return 1
        "$BUILD_DIR/zentil-xwdprobe" same "$previous" "$2" >/dev/null && return 0
        cp "$2" "$previous"
    done
    return 1
}
dump_window "$box" "$E2E_WORK/box.xwd" || e2e_fail "the message box could not be dumped"
e2e_dismiss_box "$box"
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "zentil ended when its message box was dismissed"

timeout 30 "$BUILD_DIR/zentil-msgbox" Zentil "$message" &
reference_pid=$!
e2e_poll box_up || e2e_fail "SDL's own box for comparison did not come up"
dump_window "$box" "$E2E_WORK/expected.xwd" || e2e_fail "the box for comparison could not be dumped"
e2e_dismiss_box "$box"
wait "$reference_pid"
difference=$("$BUILD_DIR/zentil-xwdprobe" same "$E2E_WORK/box.xwd" "$E2E_WORK/expected.xwd") ||
    e2e_fail "the message box does not show 'Zentil' / '$message' as SDL draws them: $difference"
echo "the box said '$message', as SDL draws it"

# The page is black: with the title pictures missing nothing was drawn. The
# bars are black too.
e2e_dump "$E2E_WORK/screen.xwd"
black=""
for p in 0,0 799,0 0,599 799,599 400,0 400,599 400,300; do black+="$p 000000"$'\n'; done
e2e_dump_matches "$E2E_WORK/screen.xwd" "${black%$'\n'}" || e2e_fail "the page after the box: $E2E_MISMATCH"
bars=$("$BUILD_DIR/zentil-xwdprobe" screen "$E2E_WORK/screen.xwd" 0,0 "$((E2E_SW - 1)),$((E2E_SH - 1))" | cut -d' ' -f2 | sort -u)
[ "$bars" = 000000 ] || e2e_fail "the screen's corners are not black: $bars"

# The program goes on: events keep coming, no second box, and it still runs.
e2e_move "$(e2e_screen_point 10 10)"
e2e_xdotool click 1
sleep 0.5
if box=$(e2e_box); then e2e_fail "a second box came up after a move and a click"; fi
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "zentil ended after a move and a click"
[ "$(grep -c '^zentil: ' "$E2E_LOG")" -eq 1 ] || e2e_fail "standard error holds other lines: $(cat "$E2E_LOG")"

# SIGTERM is a close request: the loop ends and so does the program, with
# the status that says an error was shown.
kill -TERM "$E2E_PID"
e2e_expect_exit "SIGTERM" 1
echo "PASS"
