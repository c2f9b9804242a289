#!/usr/bin/env bash
# The Windows program under Wine on a real X server, in a window (--window),
# played on the demo board beside it in the Windows build as play_board.bash
# says; the first move's title is held whole against the replay driver's
# shot of the same move.
#
#   bash wine_play.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: wine_play.sh BUILD_DIR SOURCE_DIR}" && pwd)
SOURCE_DIR=$(cd "${2:?usage: wine_play.sh BUILD_DIR SOURCE_DIR}" && pwd)
source "$(dirname "$0")/e2e_lib.bash"
source "$(dirname "$0")/wine_lib.bash"

wine_require
content="$WIN_BUILD/demo"
play_start() {
    wine_start_x
    wine_prefix play
    wine_start_zentil "$1" --window
    wine_window_viewport
    ((E2E_VW == 800 && E2E_VH == 600)) || e2e_fail "the window's client area is ${E2E_VW}x${E2E_VH}, not 800x600"
}
source "$(dirname "$0")/play_board.bash"
