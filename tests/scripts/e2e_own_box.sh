#!/usr/bin/env bash
# The error box the program draws in its own window, forced with
# ZENTIL_MESSAGE_BOX=window as where the desktop's box cannot be shown: it
# comes up over the window with the caption and exactly the program's
# message, read off the screen in the program's bitmap font; Enter, and in a
# second run a click, dismiss it; the picture under it comes back and the
# program goes on until a close request ends it with status 1 (an error was
# shown).
#
#   bash e2e_own_box.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: e2e_own_box.sh BUILD_DIR SOURCE_DIR}" && pwd)
source "$(dirname "$0")/e2e_lib.bash"

e2e_require
e2e_start_x
e2e_viewport
probe="$BUILD_DIR/zentil-xwdprobe"

folder="$E2E_WORK/folder"
mkdir -p "$folder"
e2e_small_napis "$folder/napis.bmp" '\x00\x00\x00\x00'
message="Cannot open file kurzor1.bmp."
# The box doubles the font on a screen this large; its colours are the
# backend's (error_box.h): white caption text, black message text.
scale=2

# Where the dump shows $2 in colour $1, as "X Y"; fails when it does not.
find_text() { "$probe" findtext "$E2E_WORK/screen.xwd" "$1" "$scale" "$2"; }
box_shown() {
    e2e_dump "$E2E_WORK/screen.xwd"
    caption=$(find_text FFFFFF Zentil) && text=$(find_text 000000 "$message")
}

# Runs the program once, waits for its box, checks it, dismisses it with
# the command "$@" and checks that the program goes on.
one_run() {
    e2e_xdotool mousemove 0 0
    ZENTIL_MESSAGE_BOX=window e2e_start_zentil "$folder"
    e2e_poll box_shown || e2e_fail "the box with 'Zentil' and '$message' was not seen on the screen"
    read -r cx cy <<<"$caption"
    read -r tx ty <<<"$text"
    echo "box: caption at $cx,$cy, text at $tx,$ty"
    ((ty > cy && tx - cx < 200 && tx > cx - 50)) || e2e_fail "the text at $tx,$ty is not under the caption at $cx,$cy"
    if other=$(e2e_box); then e2e_fail "a desktop box ($other) came up although the window's own was asked for"; fi
    grep -qxF "zentil: $message" "$E2E_LOG" || e2e_fail "standard error does not say 'zentil: $message'"
    # The box waits: neither moves nor time take it away.
    e2e_move 5,5
    sleep 0.5
    box_shown || e2e_fail "the box went away before it was dismissed"

    "$@"
    gone() { e2e_dump "$E2E_WORK/screen.xwd"; ! find_text 000000 "$message" >/dev/null; }
    e2e_poll gone || e2e_fail "the box is still there after '$*'"
    # Nothing was drawn on the pages: where the box was is black again.
    local seen
    seen=$("$probe" screen "$E2E_WORK/screen.xwd" "$tx,$ty" "$cx,$cy" "$((E2E_SW / 2)),$((E2E_SH / 2))" | cut -d' ' -f2 | sort -u)
    [ "$seen" = 000000 ] || e2e_fail "after the box the window shows $seen, not the black page"
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "zentil ended when the box was dismissed"
    e2e_move "$(e2e_screen_point 100 100)"
    sleep 0.3
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "zentil ended after the box"
    kill -TERM "$E2E_PID"
    e2e_expect_exit "SIGTERM after the box" 1
}

press_enter() { e2e_xdotool windowfocus --sync "$E2E_WINDOW" && e2e_xdotool key Return; }
click() { e2e_move "$(e2e_screen_point 600 500)" && e2e_xdotool click 1; }
one_run press_enter
one_run click
echo "PASS"
