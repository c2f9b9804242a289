#!/usr/bin/env bash
# The Windows program under Wine on a real X server: the command line as on
# Linux (--help and --version print the same text, a mistake and a folder
# that cannot be entered end with status 2), and a folder with a non-ASCII
# name that lacks kurzor1.bmp, named on the command line: the program enters
# it, the desktop's message box comes up with the caption "Zentil" and the
# text "Cannot open file kurzor1.bmp." (as Wine's message box trace reads
# it), which standard error says too; Enter dismisses it, the program goes
# on, and Alt+F4 ends it with status 1.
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
echo "seen: --help, --version, a mistake and a missing folder as on Linux"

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
e2e_xdotool key alt+F4
e2e_expect_exit "Alt+F4 after the box" 1
echo "PASS"
