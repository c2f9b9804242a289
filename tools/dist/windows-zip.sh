#!/usr/bin/env bash
# windows-zip.sh WIN_BUILD PROGRAM OUT.zip: packs the Windows programs that
# `make windows` wrote into WIN_BUILD (zentil.exe, zentil-replay.exe and the
# demo board in demo/) with README.txt, made with PROGRAM's --help (a native
# zentil: the same options), and the licence as LICENSE.txt, into one zip
# with its files at the top, each stored readable by all (0644; folders 0755).
set -euo pipefail
win=${1:?usage: windows-zip.sh WIN_BUILD PROGRAM OUT.zip}
program=${2:?usage: windows-zip.sh WIN_BUILD PROGRAM OUT.zip}
out=${3:?usage: windows-zip.sh WIN_BUILD PROGRAM OUT.zip}
here=$(dirname "$0")

for f in zentil.exe zentil-replay.exe demo/zentil.dat; do
    [ -f "$win/$f" ] || { echo "windows-zip: $win has no $f ('make windows' builds it)" >&2; exit 1; }
done
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$win/zentil.exe" "$win/zentil-replay.exe" "$stage/"
cp -r "$win/demo" "$stage/demo"
bash "$here/readme-txt.sh" "$program" "$stage/README.txt"
sed 's/$/\r/' "$here/../../LICENSE" >"$stage/LICENSE.txt"
# Windows has no mode bits; unpacked elsewhere, every file reads as it should.
find "$stage" -type f -exec chmod 0644 {} +
find "$stage" -type d -exec chmod 0755 {} +
bash "$here/zip-folder.sh" "$out" "$stage" zentil.exe zentil-replay.exe demo README.txt LICENSE.txt
