#!/usr/bin/env bash
# The table of board archives (zentil-archive-cases) under Wine, as the
# native programs and the page take it: each good archive replays through
# zentil-replay.exe -C with the lines the native driver prints for it, and
# each hostile one is refused by zentil-replay.exe and zentil.exe with status
# 2 and the one line the native programs give, before any window.
#
#   bash wine_archive.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: wine_archive.sh BUILD_DIR SOURCE_DIR}" && pwd)
SOURCE_DIR=$(cd "${2:?usage: wine_archive.sh BUILD_DIR SOURCE_DIR}" && pwd)
source "$(dirname "$0")/e2e_lib.bash"
source "$(dirname "$0")/wine_lib.bash"

wine_require
wine_require_native zentil-replay zentil-archive-cases
E2E_WORK=$(mktemp -d)
unset DISPLAY  # nothing here may open a window
wine_prefix archive

cases="$E2E_WORK/cases"
"$BUILD_DIR/zentil-archive-cases" "$BUILD_DIR/demo-content" "$cases" || e2e_fail "zentil-archive-cases failed"
printf 'move 400 430\nstate\ndown left 400 430\nwait 100\nstate\n' >"$E2E_WORK/script"

good=0 hostile=0
while IFS=$'\t' read -r name reason; do
    if [ -z "$reason" ]; then
        (cd "$cases" && "$BUILD_DIR/zentil-replay" -C "$name.zip" "$E2E_WORK/script") >"$E2E_WORK/native.out" 2>&1 ||
            e2e_fail "$name: the native driver failed: $(cat "$E2E_WORK/native.out")"
        (cd "$cases" && "$WINE" "$WIN_BUILD/zentil-replay.exe" -C "$name.zip" "$E2E_WORK/script") >"$E2E_WORK/wine.out" 2>&1 ||
            e2e_fail "$name: zentil-replay.exe failed: $(cat "$E2E_WORK/wine.out")"
        diff <(tr -d '\r' <"$E2E_WORK/wine.out") "$E2E_WORK/native.out" ||
            e2e_fail "$name: the drivers' lines differ (< Windows, > native)"
        grep -q '"FInTitle":false' "$E2E_WORK/native.out" || e2e_fail "$name: the click never left the title"
        good=$((good + 1))
        continue
    fi
    for program in zentil-replay zentil; do
        words=("$name.zip")
        [ "$program" = zentil ] || words=(-C "$name.zip" "$E2E_WORK/script")
        (cd "$cases" && "$WINE" "$WIN_BUILD/$program.exe" "${words[@]}") >"$E2E_WORK/out" 2>"$E2E_WORK/err"
        status=$?
        said=$(tr -d '\r' <"$E2E_WORK/err")
        expected="$program: cannot open board archive '$name.zip': $reason"
        ((status == 2)) && [ "$said" = "$expected" ] && [ ! -s "$E2E_WORK/out" ] ||
            e2e_fail "$name: $program.exe ended with $status, saying '$said', not 2 and '$expected'"
    done
    hostile=$((hostile + 1))
done <"$cases/cases.tsv"
((good >= 3 && hostile >= 20)) || e2e_fail "the table holds only $good good and $hostile hostile archives"
[ "$(ls "$cases" | wc -l)" -eq $((good + hostile + 1)) ] || e2e_fail "the programs wrote beside the archives: $(ls "$cases")"
echo "$good good archives replayed as natively, $hostile hostile ones refused with the native reasons"
echo "PASS"
