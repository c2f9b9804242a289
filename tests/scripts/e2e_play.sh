#!/usr/bin/env bash
# The real program under a real X server over the whole screen, played on
# the demo content as play_board.bash says, seen through the letterbox.
#
#   bash e2e_play.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: e2e_play.sh BUILD_DIR SOURCE_DIR}" && pwd)
source "$(dirname "$0")/e2e_lib.bash"

play_start() {
    e2e_start_x
    e2e_viewport
    e2e_start_zentil "$1"
}
source "$(dirname "$0")/play_board.bash"
