#!/usr/bin/env bash
# zentil.exe under Wine started as Explorer starts it, with no console and
# no standard error (`start /wait /unix`): each line it would write before
# or outside the toy comes up in a message box captioned Zentil (Wine's
# message box trace reads its text), and once the box is pressed away it
# ends with the status a console would have seen: a mistake in the options,
# a refused archive and a folder that cannot be entered (2), a monitor that
# is not there (1), and the program copied alone into a folder with no board
# near it, as Explorer does when it is opened from inside the zip (1, the box
# saying where it looked and that the zip must be unpacked). With standard
# error sent somewhere, the same mistake gives its line there and no box.
#
#   bash wine_start_box.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: wine_start_box.sh BUILD_DIR SOURCE_DIR}" && pwd)
SOURCE_DIR=$(cd "${2:?usage: wine_start_box.sh BUILD_DIR SOURCE_DIR}" && pwd)
source "$(dirname "$0")/e2e_lib.bash"
source "$(dirname "$0")/wine_lib.bash"

wine_require
e2e_require
wine_start_x
WINEDEBUG=-all,trace+msgbox
wine_prefix startbox
E2E_WINDOW=none  # no window of the toy: every window named Zentil is a box

# Starts `zentil.exe WORDS...` from FOLDER as Explorer would, expects one
# box saying TEXT (as Wine's trace writes it: a line end as \n), presses it
# away and expects STATUS. PROGRAM is the path of zentil.exe.
boxed() {  # FOLDER PROGRAM STATUS TEXT WORDS...
    local folder=$1 program=$2 want=$3 text=$4
    shift 4
    E2E_LOG="$E2E_WORK/box.log"
    # start /unix starts it in Wine's own folder unless /d names one.
    "$WINE" start /d "Z:${folder//\//\\}" /wait /unix "$program" "$@" >"$E2E_WORK/box.out" 2>"$E2E_LOG" &
    E2E_PID=$!
    box_up() { box=$(e2e_box); }
    e2e_poll box_up || e2e_fail "zentil.exe $* showed no box within ${E2E_WAIT}s"
    box_text() { grep -o 'MSGBOX_OnInit L".*"' "$E2E_LOG" | head -n 1; }
    e2e_poll box_text >/dev/null || e2e_fail "Wine's trace names no message box text"
    [ "$(box_text)" = "MSGBOX_OnInit L\"$text\"" ] || e2e_fail "zentil.exe $* boxed $(box_text), not \"$text\""
    e2e_dismiss_box "$box"
    e2e_expect_exit "the box for zentil.exe $*" "$want"
    echo "seen: zentil.exe $*: the box \"$text\", then status $want"
}

mkdir -p "$E2E_WORK/empty" "$E2E_WORK/alone"
printf 'no zip' >"$E2E_WORK/empty/bad.zip"
exe="$WIN_BUILD/zentil.exe"
boxed "$E2E_WORK/empty" "$exe" 2 "zentil: unrecognized option '--colour'\\nTry 'zentil --help'." --colour
boxed "$E2E_WORK/empty" "$exe" 2 "zentil: cannot open board archive 'bad.zip': it is no zip archive, or it is cut short" bad.zip
boxed "$E2E_WORK/empty" "$exe" 2 "zentil: cannot enter folder 'nowhere': No such file or directory" nowhere
boxed "$WIN_BUILD/demo" "$exe" 1 "zentil: no display 3: this screen has 1 monitor, counted from 0" --display=3

# Opened from inside the zip: the program alone in a folder of its own,
# started from another with nothing of a board.
cp "$exe" "$E2E_WORK/alone/zentil.exe"
windows() { local p=$1; echo "Z:${p//\//\\\\}"; }  # as the trace writes a path: each \ doubled
boxed "$E2E_WORK/empty" "$E2E_WORK/alone/zentil.exe" 1 \
    "zentil: no board to play: neither '$(windows "$E2E_WORK/empty")' nor '$(windows "$E2E_WORK/alone")' holds a board or the demo folder. If the program was opened from inside its zip, unpack the whole zip first and start it from there."

# Standard error sent to a file: the line goes there, and no box comes up.
(cd "$E2E_WORK/empty" && exec "$WINE" "$exe" --colour) >/dev/null 2>"$E2E_WORK/told.err" &
E2E_PID=$!
e2e_expect_exit "zentil.exe --colour with standard error in a file" 2
grep -q "^zentil: unrecognized option '--colour'" "$E2E_WORK/told.err" ||
    e2e_fail "with standard error in a file, the mistake was told as '$(cat "$E2E_WORK/told.err")'"
! grep -q 'MSGBOX_OnInit' "$E2E_WORK/told.err" || e2e_fail "with standard error in a file, a box came up too"
echo "PASS"
