#!/usr/bin/env bash
# The Windows program under Wine on a real X server: the command line as on
# Linux (--help and --version print the same text, a mistake and a folder
# that cannot be entered end with status 2, a monitor that is not there with
# status 1; with no FOLDER the demo board beside the program is played), and
# a folder with a non-ASCII name that lacks kurzor1.bmp, named on the
# command line: the program enters
# it, the desktop's message box comes up with the caption "Zentil" and the
# text "Cannot open file kurzor1.bmp." (as Wine's message box trace reads
# it), which standard error says too; Enter dismisses it, the program goes
# on, Alt+Enter switches to the full screen (the pointer kept on the page)
# and back, and Alt+F4 ends it with status 1.
#
#   bash wine_errors.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: wine_errors.sh BUILD_DIR SOURCE_DIR}" && pwd)
SOURCE_DIR=$(cd "${2:?usage: wine_errors.sh BUILD_DIR SOURCE_DIR}" && pwd)
source "$(dirname "$0")/e2e_lib.bash"
source "$(dirname "$0")/wine_lib.bash"

wine_require
e2e_require
wine_start_x
# The message box's trace names its text; the rest of Wine stays quiet.
WINEDEBUG=-all,trace+msgbox
wine_prefix errors

# ---- the command line ------------------------------------------------------------
for option in --help --version; do
    diff <("$WINE" "$WIN_BUILD/zentil.exe" "$option" 2>/dev/null | tr -d '\r') <("$BUILD_DIR/zentil" "$option") ||
        e2e_fail "zentil.exe $option prints other lines than zentil $option (< Windows, > Linux)"
done
"$WINE" "$WIN_BUILD/zentil.exe" --colour >/dev/null 2>"$E2E_WORK/mistake.err"
status=$?
((status == 2)) || e2e_fail "an unknown option ended zentil.exe with status $status, not 2"
grep -q "^zentil: unrecognized option '--colour'" "$E2E_WORK/mistake.err" ||
    e2e_fail "an unknown option is told as '$(cat "$E2E_WORK/mistake.err")'"
"$WINE" "$WIN_BUILD/zentil.exe" "$E2E_WORK/nowhere" >/dev/null 2>"$E2E_WORK/folder.err"
status=$?
((status == 2)) || e2e_fail "a missing folder ended zentil.exe with status $status, not 2"
grep -q "^zentil: cannot enter folder '$E2E_WORK/nowhere'" "$E2E_WORK/folder.err" ||
    e2e_fail "a missing folder is told as '$(cat "$E2E_WORK/folder.err")'"
# Started with no FOLDER from a folder holding no board, the program plays
# the demo board beside it, and says so; there being one monitor here,
# monitor 1 is none, told as on Linux, with status 1.
(cd "$E2E_WORK" && "$WINE" "$WIN_BUILD/zentil.exe" --display=1) >/dev/null 2>"$E2E_WORK/display.err"
status=$?
((status == 1)) || e2e_fail "--display=1 on one monitor ended zentil.exe with status $status, not 1"
told=$(tr -d '\r' <"$E2E_WORK/display.err")
demo="Z:${WIN_BUILD//\//\\}\\demo"
[ "$told" = "zentil: the current folder holds no board; playing the demo board in $demo
zentil: no display 1: this screen has 1 monitor, counted from 0" ] || e2e_fail "with no FOLDER and --display=1 zentil.exe says '$told'"
echo "seen: --help, --version, a mistake, a missing folder and a missing monitor as on Linux, the demo board beside the program"

# ---- a folder without kurzor1.bmp ---------------------------------------------------
folder="$E2E_WORK/Vlasy – žluté 髪"
cp -r "$WIN_BUILD/demo" "$folder"
rm "$folder/kurzor1.bmp"
e2e_xdotool mousemove 0 0
wine_start_zentil "$E2E_WORK" --window "$folder"
box_up() { box=$(e2e_box); }
e2e_poll box_up || e2e_fail "no message box came up for the missing kurzor1.bmp within ${E2E_WAIT}s"
box_text() { grep -o 'MSGBOX_OnInit L".*"' "$E2E_LOG" | head -n 1; }
e2e_poll box_text >/dev/null || e2e_fail "Wine's trace names no message box text: $(cat "$E2E_LOG")"
[ "$(box_text)" = 'MSGBOX_OnInit L"Cannot open file kurzor1.bmp."' ] ||
    e2e_fail "the message box says $(box_text), not \"Cannot open file kurzor1.bmp.\""
grep -q '^zentil: Cannot open file kurzor1.bmp\.' "$E2E_LOG" ||
    e2e_fail "standard error does not say 'zentil: Cannot open file kurzor1.bmp.'"
echo "seen: the box \"Cannot open file kurzor1.bmp.\" captioned Zentil"
# Enter on the box, which has the keyboard once given it (no window manager
# gives it here).
e2e_dismiss_box "$box"

# The program goes on: the title answers moves and clicks with no second box.
wine_window_viewport
e2e_move "$(e2e_screen_point 400 300)"
e2e_xdotool click 1
sleep 1
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "zentil.exe ended after the box instead of going on"
if box=$(e2e_box); then e2e_fail "a second box came up after a move and a click"; fi

# Alt+Enter switches to the borderless window over the whole screen, where
# the pointer is kept on the page (a move to the screen's corner stops at the
# page's), and back to the 800 x 600 window, where it is free again.
geometry() { eval "$(e2e_xdotool getwindowgeometry --shell "$E2E_WINDOW")"; echo "${WIDTH}x$HEIGHT+$X+$Y"; }
pointer() { eval "$(e2e_xdotool getmouselocation --shell)"; echo "$X,$Y"; }
e2e_viewport
framed=$(geometry)
for mode in "${E2E_SW}x$E2E_SH+0+0 $E2E_VX,$E2E_VY" "$framed 0,0"; do
    read -r want corner <<<"$mode"
    e2e_xdotool key alt+Return
    switched() { [ "$(geometry)" = "$want" ]; }
    e2e_poll switched || e2e_fail "after Alt+Enter the window is $(geometry), not $want"
    e2e_xdotool mousemove 0 0
    stopped() { [ "$(pointer)" = "$corner" ]; }
    e2e_poll stopped || e2e_fail "in the window $want a move to 0,0 put the pointer at $(pointer), not $corner"
    echo "seen: Alt+Enter made the window $want, and a move to 0,0 put the pointer at $corner"
done
# The keys go to the window under the pointer (no window manager gives it the
# keyboard here).
wine_window_viewport
e2e_move "$(e2e_screen_point 400 300)"
e2e_xdotool key alt+F4
e2e_expect_exit "Alt+F4 after the box" 1
echo "PASS"
