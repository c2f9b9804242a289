#!/usr/bin/env bash
# The real program under a real X server: its borderless window covers the
# screen, it keeps running through the message box about the pictures its
# folder lacks, and a close request (SIGTERM) ends it with status 0.
#
#   bash e2e_close.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: e2e_close.sh BUILD_DIR SOURCE_DIR}" && pwd)
source "$(dirname "$0")/e2e_lib.bash"

e2e_require
e2e_start_x
e2e_viewport

# A folder holding only napis.bmp, a valid 2 x 2 picture with two colours:
# activation reads it, then fails on the missing kurzor1.bmp (or, where the
# picture reader is not built yet, on napis.bmp itself) and says so in a
# message box.
folder="$E2E_WORK/folder"
mkdir -p "$folder"
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
{
    printf 'BM'; le32 70; le32 0; le32 62                      # file header
    le32 40; le32 2; le32 2; printf '\x01\x00\x08\x00'        # info header: 2 x 2, 1 plane, 8 bits
    le32 0; le32 8; le32 2835; le32 2835; le32 2; le32 0
    printf '\x00\x00\x00\x00\x30\x60\x90\x00'                  # black and one blue-ish colour
    printf '\x00\x01\x00\x00\x01\x00\x00\x00'                  # rows padded to 4 bytes
} >"$folder/napis.bmp"

e2e_start_zentil "$folder"
echo "window $E2E_WINDOW is up"

# One borderless window over the whole display.
eval "$(e2e_xdotool getwindowgeometry --shell "$E2E_WINDOW")"
[ "$X,$Y ${WIDTH}x$HEIGHT" = "0,0 ${E2E_SW}x$E2E_SH" ] ||
    e2e_fail "the window lies at $X,$Y ${WIDTH}x$HEIGHT, not over the ${E2E_SW}x$E2E_SH screen"

# The activation's failure shows one box; the loop goes on once it is gone.
box_up() { box=$(e2e_box); }
if E2E_WAIT=3 e2e_poll box_up; then
    echo "message box $box is up (a picture is missing, as expected here)"
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "zentil ended while its message box was up"
    # Drawn above the full-screen window, which is all black here: the box's
    # own grey shows at a point inside its frame.
    eval "$(e2e_xdotool getwindowgeometry --shell "$box")"
    inner="$((X + 3)),$((Y + 3))"
    seen_box() {
        e2e_dump "$E2E_WORK/screen.xwd"
        colour=$("$BUILD_DIR/zentil-xwdprobe" screen "$E2E_WORK/screen.xwd" "$inner" | cut -d' ' -f2)
        [ -n "$colour" ] && [ "$colour" != 000000 ]
    }
    E2E_WAIT=5 e2e_poll seen_box || e2e_fail "the message box is not seen on the screen: black at $inner"
    e2e_dismiss_box "$box"
else
    echo "no message box came up"
fi

# The page is black: with the title pictures missing, nothing but a clear
# to index 0 (black in napis.bmp) can have been drawn, also if the pointer
# entering the window counted as a first move. The bars are black too.
# Points in the middle are left out, where the box was.
e2e_dump "$E2E_WORK/screen.xwd"
black=""
for p in 0,0 799,0 0,599 799,599 400,0 400,599; do black+="$p 000000"$'\n'; done
e2e_dump_matches "$E2E_WORK/screen.xwd" "${black%$'\n'}" || e2e_fail "the page before any move: $E2E_MISMATCH"
bars=$("$BUILD_DIR/zentil-xwdprobe" screen "$E2E_WORK/screen.xwd" 0,0 "$((E2E_SW - 1)),$((E2E_SH - 1))" | cut -d' ' -f2 | sort -u)
[ "$bars" = 000000 ] || e2e_fail "the screen's corners are not black: $bars"

# Events keep coming and the program keeps running.
e2e_move "$(e2e_screen_point 10 10)"
e2e_xdotool click 1
sleep 0.5
if box=$(e2e_box); then e2e_dismiss_box "$box"; fi
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "zentil ended after a move and a click"

# SIGTERM is a close request: the loop ends and so does the program.
kill -TERM "$E2E_PID"
e2e_expect_exit "SIGTERM"
echo "PASS"
