#!/usr/bin/env bash
# The Windows replay driver under Wine against the native one: the demo
# session (the program's state printed after every shot) plays through both
# with every line alike and every shot alike in its pixels and palette, and
# a script mistake ends both with status 2 and the same message; the board
# as a zip plays the same session.
#
#   bash wine_replay.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: wine_replay.sh BUILD_DIR SOURCE_DIR}" && pwd)
SOURCE_DIR=$(cd "${2:?usage: wine_replay.sh BUILD_DIR SOURCE_DIR}" && pwd)
source "$(dirname "$0")/e2e_lib.bash"
source "$(dirname "$0")/wine_lib.bash"

wine_require
content="$BUILD_DIR/demo-content"
wine_require_native zentil-replay zentil-demo-script zentil-xwdprobe
E2E_WORK=$(mktemp -d)
unset DISPLAY  # the replay driver opens no window
wine_prefix replay

# The session for each driver, with its own folder for the shots.
session() {  # FOLDER
    mkdir -p "$1"
    "$BUILD_DIR/zentil-demo-script" "$content" "$1" | awk '{ print } /^shot / { print "state" }' >"$1.replay" ||
        e2e_fail "zentil-demo-script failed"
}
session "$E2E_WORK/native"
session "$E2E_WORK/wine"
"$BUILD_DIR/zentil-replay" -C "$content" "$E2E_WORK/native.replay" >"$E2E_WORK/native.out" ||
    e2e_fail "the native replay driver failed"
started=$(date +%s%N)
"$WINE" "$WIN_BUILD/zentil-replay.exe" -C "$content" "$E2E_WORK/wine.replay" >"$E2E_WORK/wine.out" ||
    e2e_fail "zentil-replay.exe failed: $(cat "$E2E_WORK/wine.out")"
echo "zentil-replay.exe played the session in $((($(date +%s%N) - started) / 1000000))ms"

# Windows ends its lines with CR LF; the lines themselves are the same.
diff <(tr -d '\r' <"$E2E_WORK/wine.out" | sed "s|$E2E_WORK/wine/|SHOTS/|g") \
    <(sed "s|$E2E_WORK/native/|SHOTS/|g" "$E2E_WORK/native.out") ||
    e2e_fail "the drivers' lines differ (< Windows, > native)"
grep -q '"FInTitle":false' "$E2E_WORK/native.out" || e2e_fail "the session never left the title"
shots=0
for shot in "$E2E_WORK"/native/*.png; do
    name=$(basename "$shot")
    [ -f "$E2E_WORK/wine/$name" ] || e2e_fail "zentil-replay.exe wrote no $name"
    difference=$("$BUILD_DIR/zentil-xwdprobe" samepng "$shot" "$E2E_WORK/wine/$name" 2>&1) ||
        e2e_fail "$name differs: $difference"
    shots=$((shots + 1))
done
((shots >= 10)) || e2e_fail "the session took only $shots shots"
[ "$(ls "$E2E_WORK/wine" | wc -l)" -eq "$shots" ] || e2e_fail "zentil-replay.exe wrote other files than the shots"
echo "$(wc -l <"$E2E_WORK/native.out") lines and $shots shots alike"

# A script mistake: status 2 and the same message from both.
printf 'move 10 10\nfly away\n' >"$E2E_WORK/bad.replay"
"$BUILD_DIR/zentil-replay" -C "$content" "$E2E_WORK/bad.replay" >/dev/null 2>"$E2E_WORK/native.err"
native=$?
"$WINE" "$WIN_BUILD/zentil-replay.exe" -C "$content" "$E2E_WORK/bad.replay" >/dev/null 2>"$E2E_WORK/wine.err"
status=$?
((native == 2 && status == 2)) || e2e_fail "a script mistake ended the drivers with $status (Windows) and $native (native), not 2"
diff <(tr -d '\r' <"$E2E_WORK/wine.err") "$E2E_WORK/native.err" || e2e_fail "the drivers' messages differ"

# The same board as an archive made by the zip tool: the same session, the
# same lines (the shots land where the script says, over the folder's).
(cd "$content" && zip -q "$E2E_WORK/board.zip" zentil.dat ./*.bmp) || e2e_fail "zip could not make the archive"
(cd "$E2E_WORK" && "$WINE" "$WIN_BUILD/zentil-replay.exe" -C board.zip "$E2E_WORK/wine.replay" >"$E2E_WORK/zip.out" 2>&1) ||
    e2e_fail "zentil-replay.exe could not play the archive: $(cat "$E2E_WORK/zip.out")"
diff <(tr -d '\r' <"$E2E_WORK/zip.out") <(tr -d '\r' <"$E2E_WORK/wine.out") ||
    e2e_fail "the archive's lines differ from the folder's (< archive, > folder)"
echo "PASS"
