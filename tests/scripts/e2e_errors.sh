#!/usr/bin/env bash
# No silent dead end after an error, under a real X server. An empty folder
# named on the command line brings up the desktop's box, "Cannot open file
# napis.bmp." goes to standard error too (its message names the file
# already), the program goes on after the box, and a close request ends it
# with status 1. A brki.bmp cut short fails at the start click with the box
# (the window's own, read off the screen) saying exactly "Stream read
# error.", standard error saying which file, and Esc on the board ends the
# program with status 1.
#
#   bash e2e_errors.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: e2e_errors.sh BUILD_DIR SOURCE_DIR}" && pwd)
source "$(dirname "$0")/e2e_lib.bash"

content="$BUILD_DIR/demo-content"
[ -f "$content/brki.bmp" ] || e2e_fail "no demo content in $content"
e2e_require
probe="$BUILD_DIR/zentil-xwdprobe"
e2e_start_x
e2e_viewport

# The lines the program wrote to standard error (the log holds nothing else
# of SDL's here).
stderr_is() {  # EXPECTED-LINE WHAT
    [ "$(grep '^zentil: ' "$E2E_LOG")" = "$1" ] || e2e_fail "$2: standard error says '$(cat "$E2E_LOG")', not '$1'"
    echo "standard error: $1"
}

# ---- zentil e: an empty folder -----------------------------------------------
mkdir -p "$E2E_WORK/e"
e2e_xdotool mousemove 0 0
e2e_start_zentil "$E2E_WORK" e
box_up() { box=$(e2e_box); }
e2e_poll box_up || e2e_fail "no message box came up for the empty folder within ${E2E_WAIT}s"
stderr_is "zentil: Cannot open file napis.bmp." "an empty folder"
e2e_dismiss_box "$box"
e2e_move "$(e2e_screen_point 400 300)"
e2e_xdotool click 1
sleep 0.5
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "zentil ended after the box instead of going on"
if box=$(e2e_box); then e2e_fail "a second box came up after a move and a click"; fi
kill -TERM "$E2E_PID"
e2e_expect_exit "a close request after the box" 1

# ---- a brki.bmp cut short: the start click fails -------------------------------
folder="$E2E_WORK/cut"
cp -r "$content" "$folder"
size=$(stat -c %s "$folder/brki.bmp")
truncate -s $((size / 2)) "$folder/brki.bmp"
mapfile -t lines < <(tr -d '\n' <"$folder/zentil.dat" | tr '\r' '\n')
read -ra sign3 <<<"${lines[17]}"
read -r k1w k1h < <("$probe" bmpsize "$folder/kurzor1.bmp")

message="Stream read error."
scale=2  # the window's own box doubles its font on a screen this large
find_text() { "$probe" findtext "$E2E_WORK/screen.xwd" "$1" "$scale" "$2"; }
box_shown() { e2e_dump "$E2E_WORK/screen.xwd" && find_text FFFFFF Zentil >/dev/null && find_text 000000 "$message" >/dev/null; }

e2e_xdotool mousemove 0 0
ZENTIL_MESSAGE_BOX=window e2e_start_zentil "$folder"
sleep 0.5
# The title pointer's centre on the start button.
sx=$((sign3[4] + sign3[2] / 2 - k1w / 2)) sy=$((sign3[5] + sign3[3] / 2 - k1h / 2))
e2e_move "$(e2e_screen_point "$sx" "$sy")"
sleep 0.3
e2e_xdotool click 1
e2e_poll box_shown || e2e_fail "no box saying '$message' was seen after the start click"
stderr_is "zentil: brki.bmp: $message" "a brki.bmp cut short"
# The box shows the message alone: the file's name is standard error's.
! find_text 000000 "brki.bmp: $message" >/dev/null || e2e_fail "the box names the file; its text must stay '$message'"
e2e_xdotool windowfocus --sync "$E2E_WINDOW" && e2e_xdotool key Return
gone() { e2e_dump "$E2E_WORK/screen.xwd"; ! find_text 000000 "$message" >/dev/null; }
e2e_poll gone || e2e_fail "the box is still there after Enter"
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "zentil ended when the box was dismissed"

# On the board (not drawn), Esc ends the program; the run showed an error.
e2e_xdotool windowfocus --sync "$E2E_WINDOW" && e2e_xdotool key Escape
e2e_expect_exit "Esc on the board" 1
echo "PASS"
