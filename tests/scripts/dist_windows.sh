#!/usr/bin/env bash
# The Windows zip, made by tools/dist/windows-zip.sh from the Windows build as
# `make dist` does: it holds exactly the two programs (64-bit Windows
# programs, the build's bytes, importing no DLL but Windows' own), the demo
# board in demo\, README.txt and LICENSE.txt, at its top, every file stored
# 0644. README.txt has Windows line ends, is written for Windows (no word of
# the Linux build's environment) and carries the program's own options,
# keys (and Alt+F4), files and exit statuses; each program's version
# resource names it; a build missing a program gives a message and no zip.
#
#   bash dist_windows.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: dist_windows.sh BUILD_DIR SOURCE_DIR}" && pwd)
SOURCE_DIR=$(cd "${2:?usage: dist_windows.sh BUILD_DIR SOURCE_DIR}" && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=dist_lib.bash
source "$SOURCE_DIR/tests/scripts/dist_lib.bash"

command -v unzip >/dev/null || fail "unzip not found (Debian package unzip; the Makefile installs it)"
win=$(windows_build)
[ -f "$win/zentil.exe" ] || skip "no Windows build in '$win' ('make windows' builds it)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(program_version) || exit 1
zip="$work/zentil-$version-windows-x86_64.zip"

bash "$SOURCE_DIR/tools/dist/windows-zip.sh" "$win" "$BUILD_DIR/zentil" "$zip" || fail "windows-zip.sh failed"
board=(zentil.dat napis.bmp kurzor1.bmp kurzor2.bmp brko.bmp brki.bmp tekstura.bmp)
expected=$( { printf '%s\n' zentil.exe zentil-replay.exe README.txt LICENSE.txt; printf 'demo/%s\n' "${board[@]}"; } | sort)
diff <(echo "$expected") <(zip_names "$zip") || fail "the zip's files differ from the expected (< expected, > in the zip)"
unzip -q "$zip" -d "$work/out" || fail "unzip failed"
out="$work/out"

# The programs: the build's, each a 64-bit Windows program (an MZ header
# pointing to a PE header for the x86-64 machine, 0x8664).
for program in zentil.exe zentil-replay.exe; do
    cmp -s "$win/$program" "$out/$program" || fail "$program in the zip is not the build's"
    [ "$(head -c 2 "$out/$program")" = MZ ] || fail "$program has no MZ header"
    pe=$(od -An -tu4 -j60 -N4 "$out/$program" | tr -d ' ')
    [ "$(od -An -tx1 -j"$pe" -N6 "$out/$program" | tr -d ' \n')" = 504500006486 ] ||
        fail "$program is not a PE program for x86-64"
done
# Only Windows' own DLLs: anything else (a zlib1.dll, a C++ run-time) is not
# on a player's machine, and Wine, which has its own, would not show it.
windows_dlls="advapi32.dll comctl32.dll comdlg32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll
oleaut32.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll winmm.dll ws2_32.dll"
for program in zentil.exe zentil-replay.exe; do
    imports=$(x86_64-w64-mingw32-objdump -p "$out/$program" | awk '/DLL Name:/ { print tolower($3) }' | sort -u)
    [ -n "$imports" ] || fail "$program imports no DLL at all: objdump read no import table"
    for dll in $imports; do
        [[ " ${windows_dlls//$'\n'/ } " == *" $dll "* ]] || fail "$program imports $dll, which is not Windows' own"
    done
    echo "$program imports: $(echo $imports)"
    # Its own version resource: the name it was made under.
    wide() { printf '%s' "$1" | sed 's/./&\\x00/g'; }
    LC_ALL=C grep -qaP "$(wide OriginalFilename)\\x00\\x00$(wide "$program")" "$out/$program" ||
        fail "$program's version resource does not give $program as its OriginalFilename"
done
for f in "${board[@]}"; do cmp -s "$win/demo/$f" "$out/demo/$f" || fail "demo/$f is not the build's"; done

# README.txt and LICENSE: CR LF at every line end, the licence's own text.
for text in README.txt LICENSE.txt; do
    [ -z "$(grep -n -v $'\r$' "$out/$text" | head -n 3)" ] || fail "$text has lines not ending in CR LF"
done
diff <(tr -d '\r' <"$out/LICENSE.txt") "$SOURCE_DIR/LICENSE" >/dev/null || fail "LICENSE.txt is not the project's"
modes=$(zipinfo "$zip" | awk '/^-/ { print $1 }' | sort -u)
[ "$modes" = "-rw-r--r--" ] || fail "the zip stores files with modes other than 0644: $modes"
readme=$(tr -d '\r' <"$out/README.txt")
head -n 1 <<<"$readme" | grep -q "^Zentil $version for Windows" || fail "README.txt does not start with the version: $(head -n 1 <<<"$readme")"
help=$("$BUILD_DIR/zentil" --help)
# Every option, key line, file line and exit status of --help, word for word.
section_lines() { awk -v s="$1" '/^[A-Z][A-Z ]*$/ { on = ($0 == s); next } on && /^  [^ ]/' <<<"$help"; }
for section in OPTIONS KEYS FILES "EXIT STATUS"; do
    lines=$(section_lines "$section")
    [ -n "$lines" ] || fail "zentil --help has no $section section"
    while read -r line; do
        grep -qxF "  $line" <<<"$readme" || fail "README.txt lacks the $section line '$line'"
    done <<<"$lines"
done
grep -qxF '  Alt+F4            end the program, on the title or the board' <<<"$readme" || fail "README.txt's keys lack Alt+F4"
for linux in ENVIRONMENT ZENTIL_ SDL 'Usage: zentil '; do
    ! grep -qF "$linux" <<<"$readme" || fail "README.txt has the Linux build's '$linux'"
done
grep -qF 'zentil.exe demo' <<<"$readme" || fail "README.txt does not say how to start the demo board"
grep -qF 'Run anyway' <<<"$readme" || fail "README.txt does not tell about the unsigned-program warning"

# A build without the replay driver makes no zip, and says what is missing.
mkdir "$work/broken" && cp -r "$win/zentil.exe" "$win/demo" "$work/broken/"
message=$(bash "$SOURCE_DIR/tools/dist/windows-zip.sh" "$work/broken" "$BUILD_DIR/zentil" "$work/broken.zip" 2>&1) &&
    fail "windows-zip.sh packed a build without zentil-replay.exe"
grep -q 'zentil-replay.exe' <<<"$message" || fail "windows-zip.sh's message does not name zentil-replay.exe: $message"
[ -z "$(ls "$work" | grep '^broken\.zip')" ] || fail "windows-zip.sh left a zip or a part of one: $(ls "$work")"
echo "PASS: zentil-$version-windows-x86_64.zip, $(stat -c %s "$zip") bytes"
