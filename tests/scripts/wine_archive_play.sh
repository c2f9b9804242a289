#!/usr/bin/env bash
# The Windows program under Wine on a real X server, in a window, playing a
# board archive that zentil-pack --zip made from its starter source, named on
# the command line and started in an empty folder: its files are read into
# memory and it plays as play_board.bash says the same board's folder
# plays; nothing is unpacked.
#
#   bash wine_archive_play.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: wine_archive_play.sh BUILD_DIR SOURCE_DIR}" && pwd)
SOURCE_DIR=$(cd "${2:?usage: wine_archive_play.sh BUILD_DIR SOURCE_DIR}" && pwd)
source "$(dirname "$0")/e2e_lib.bash"
source "$(dirname "$0")/wine_lib.bash"

wine_require
[ -x "$BUILD_DIR/zentil-pack" ] || e2e_fail "cannot run: no $BUILD_DIR/zentil-pack"
# The board, packed once as a folder (what play_board.bash reads its
# geometry and colours from) and once as the archive that is played.
packed=$(mktemp -d)
trap 'rm -rf "$packed"' EXIT
(cd "$packed" && "$BUILD_DIR/zentil-pack" --new src >/dev/null && "$BUILD_DIR/zentil-pack" src board >/dev/null &&
    "$BUILD_DIR/zentil-pack" --zip src board.zip >/dev/null) || e2e_fail "zentil-pack could not pack its starter board"
content="$packed/board"
play_start() {
    wine_start_x
    trap 'wine_cleanup; rm -rf "$packed"' EXIT
    wine_prefix archive-play
    trap 'wine_cleanup; rm -rf "$packed"' EXIT
    mkdir -p "$E2E_WORK/empty"
    wine_start_zentil "$E2E_WORK/empty" --window "$packed/board.zip"
    wine_window_viewport
    ((E2E_VW == 800 && E2E_VH == 600)) || e2e_fail "the window's client area is ${E2E_VW}x${E2E_VH}, not 800x600"
}
source "$(dirname "$0")/play_board.bash"
[ -z "$(ls -A "$E2E_WORK/empty")" ] || e2e_fail "the program wrote into the folder it was started in: $(ls -A "$E2E_WORK/empty")"
