#!/usr/bin/env bash
# Board folders and archives past Windows' old 260-character path limit:
# both programs carry longPathAware in their manifest, and under Wine
# zentil-replay.exe plays a board folder and its archive whose paths are
# over 300 characters long as the native driver plays them. (Wine does not
# enforce the old limit, so the run shows the programs' own path handling
# holds with such paths; that Windows lifts the limit for them is the
# manifest's part, read here from the programs' resources.)
#
#   bash wine_long_path.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: wine_long_path.sh BUILD_DIR SOURCE_DIR}" && pwd)
SOURCE_DIR=$(cd "${2:?usage: wine_long_path.sh BUILD_DIR SOURCE_DIR}" && pwd)
source "$(dirname "$0")/e2e_lib.bash"
source "$(dirname "$0")/wine_lib.bash"

wine_require
wine_require_native zentil-replay zentil-archive-cases
for program in zentil.exe zentil-replay.exe; do
    grep -aq '<longPathAware[^>]*>true</longPathAware>' "$WIN_BUILD/$program" ||
        e2e_fail "$program's manifest does not make it longPathAware"
done
E2E_WORK=$(mktemp -d)
unset DISPLAY
wine_prefix longpath

part=$(printf 'Deska %.0s' {1..10})  # 60 characters
long="$E2E_WORK/${part}1/${part}2/${part}3/${part}4/${part}5/board"
mkdir -p "$long" && cp "$BUILD_DIR"/demo-content/* "$long/" || e2e_fail "cannot make the long folder"
"$BUILD_DIR/zentil-archive-cases" --zip "$long" "$long.zip" || e2e_fail "cannot zip the long folder"
windows="Z:${long//\//\\}"
((${#windows} > 300)) || e2e_fail "the folder's Windows path is only ${#windows} characters"
printf 'move 400 430\nstate\ndown left 400 430\nwait 100\nstate\n' >"$E2E_WORK/script"
"$BUILD_DIR/zentil-replay" -C "$long" "$E2E_WORK/script" >"$E2E_WORK/native.out" 2>&1 ||
    e2e_fail "the native driver failed: $(cat "$E2E_WORK/native.out")"
grep -q '"FInTitle":false' "$E2E_WORK/native.out" || e2e_fail "the click never left the title"
for board in "$long" "$long.zip"; do
    "$WINE" "$WIN_BUILD/zentil-replay.exe" -C "$board" "$E2E_WORK/script" >"$E2E_WORK/wine.out" 2>&1 ||
        e2e_fail "zentil-replay.exe failed on $board: $(cat "$E2E_WORK/wine.out")"
    diff <(tr -d '\r' <"$E2E_WORK/wine.out") "$E2E_WORK/native.out" ||
        e2e_fail "on the ${#windows}-character path, zentil-replay.exe's lines differ (< Windows, > native)"
done
echo "a folder and an archive at ${#windows} characters played as natively"
echo "PASS"
