#!/usr/bin/env bash
# The real program under a real X server playing the demo board from a board
# archive, `zentil board.zip`, started in an empty folder: its files, one
# folder deep in the archive, are read into memory and it plays as
# play_board.bash says the demo folder plays; nothing is unpacked.
#
#   bash e2e_archive.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: e2e_archive.sh BUILD_DIR SOURCE_DIR}" && pwd)
source "$(dirname "$0")/e2e_lib.bash"
command -v zip >/dev/null || e2e_fail "cannot run: zip not found (Debian package zip; the Makefile installs it)"

play_start() {
    e2e_start_x
    mkdir -p "$E2E_WORK/empty" "$E2E_WORK/pack/myboard"
    cp "$1"/zentil.dat "$1"/*.bmp "$E2E_WORK/pack/myboard/"
    (cd "$E2E_WORK/pack" && zip -qr "$E2E_WORK/board.zip" myboard) || e2e_fail "zip could not make the archive"
    e2e_viewport
    e2e_start_zentil "$E2E_WORK/empty" "$E2E_WORK/board.zip"
}
source "$(dirname "$0")/play_board.bash"
[ -z "$(ls -A "$E2E_WORK/empty")" ] || e2e_fail "the program wrote into the folder it was started in: $(ls -A "$E2E_WORK/empty")"
