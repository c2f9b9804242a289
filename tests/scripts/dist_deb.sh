#!/usr/bin/env bash
# The Debian package: cpack makes it from the build's install, as `make
# dist` does. It is named for the project's version and amd64; it holds
# what `make install PREFIX=/usr` lays out, with the manual pages and the
# changelog compressed and the licence as Debian's copyright file; it
# depends on the package of every library its programs link; unpacked, its
# programs run, the player finds the package's demo board, and its menu
# entry names them; and lintian finds no error.
#
#   bash dist_deb.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: dist_deb.sh BUILD_DIR SOURCE_DIR}" && pwd)
SOURCE_DIR=$(cd "${2:?usage: dist_deb.sh BUILD_DIR SOURCE_DIR}" && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in cpack dpkg-deb dpkg-shlibdeps lintian objdump groff; do
    command -v "$tool" >/dev/null 2>&1 ||
        fail "$tool not found (Debian packages cmake, dpkg-dev, lintian, binutils, groff-base; the Makefile installs them)"
done
[ -f "$BUILD_DIR/CPackConfig.cmake" ] || fail "$BUILD_DIR has no CPackConfig.cmake (tools/dist/ is not configured)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=install_lib.bash
source "$SOURCE_DIR/tests/scripts/install_lib.bash"

# The package's files under /usr: the install's, as Debian wants them.
expected_deb_files() {
    expected_files | sed -e 's|^\(share/man/.*\)$|\1.gz|' -e 's|^share/doc/zentil/LICENSE$|share/doc/zentil/copyright|'
    echo share/doc/zentil/changelog.gz
}

version=$("$BUILD_DIR/zentil" --version) || fail "zentil --version failed in the build"
version=${version#zentil }
deb="$work/zentil_${version}_amd64.deb"
echo "== cpack"
(cd "$BUILD_DIR" && cpack -G DEB -B "$work") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
[ -f "$deb" ] || { ls "$work" >&2; fail "cpack wrote no zentil_${version}_amd64.deb"; }

echo "== control fields"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zentil ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not the program's $version"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is not 'Name <address>': $(field Maintainer)"
for f in Section Priority Description; do [ -n "$(field $f)" ] || fail "no $f field"; done
depends=$(field Depends)
echo "Depends: $depends"
# The package names in Depends, one a line (versions and alternatives cut).
depends_names=$(tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }')
depends_on() { grep -qxF "$1" <<<"$depends_names"; }
# Every library the programs ask for by name, found on this system: its
# package is a dependency.
for program in zentil zentil-replay; do
    for library in $(objdump -p "$BUILD_DIR/$program" | awk '$1 == "NEEDED" { print $2 }'); do
        path=$(ldconfig -p | awk -v l="$library" '$1 == l && /x86-64/ { print $NF; exit }')
        [ -n "$path" ] || fail "$program needs $library, which is not on this system"
        owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -n 1 | cut -d: -f1) ||
            owner=$(dpkg -S "$path" 2>/dev/null | head -n 1 | cut -d: -f1)
        [ -n "$owner" ] || fail "no package owns $path ($library)"
        depends_on "$owner" || fail "$program needs $library from $owner, which Depends does not name"
    done
done
for package in libsdl2-2.0-0 libpng16-16 zlib1g; do
    depends_on "$package" || fail "Depends does not name $package"
done

echo "== files"
dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
root="$work/root/usr"
diff <(expected_deb_files | sort) <(cd "$root" && find . -type f | sed 's|^\./||' | sort) ||
    fail "the package's files differ from the expected list (< expected, > in the package)"
[ -z "$(cd "$work/root" && find . -type f -not -path ./usr/\*)" ] || fail "the package has files outside /usr"
for f in "${content[@]}"; do
    cmp -s "$BUILD_DIR/demo-content/$f" "$root/share/zentil/demo/$f" || fail "share/zentil/demo/$f is not the demo's $f"
done
for page in "$root"/share/man/man6/*.gz; do
    zcat "$page" >"$work/page" || fail "$page is not gzip"
    [ -z "$(groff -man -Tutf8 -ww -z "$work/page" 2>&1)" ] || fail "groff warns about $(basename "$page")"
done
# Each page points to the others and to the authors' guide the package holds.
for page in "$root"/share/man/man*/*.gz; do
    see=$(zcat "$page" | awk '/^\.SH SEE ALSO/ { on = 1 } on' | tr -d '\\')
    for other in zentil zentil-replay zentil-check zentil-pack; do
        [[ "$(basename "$page")" == "$other".* ]] && continue
        grep -q "^\.BR $other (" <<<"$see" || fail "$(basename "$page") has no SEE ALSO $other"
    done
    grep -qF '/usr/share/doc/zentil/boards.md' <<<"$see" || fail "$(basename "$page") does not name the guide"
done
[ -f "$root/share/doc/zentil/boards.md" ] || fail "the package lacks the authors' guide"
description=$(field Description)
for tool in zentil-check zentil-pack; do
    grep -qF "$tool" <<<"$description" || fail "the package's description does not name $tool"
done
copyright="$root/share/doc/zentil/copyright"
head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
grep -q '^License: Expat$' "$copyright" || fail "the copyright file names no Expat (MIT) licence"
grep -qF "$(sed -n 3p "$SOURCE_DIR/LICENSE" | sed 's/^Copyright (c) /Copyright: /')" "$copyright" ||
    fail "the copyright file lacks the LICENSE's copyright line"
grep -qF " THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR" "$copyright" ||
    fail "the copyright file lacks the licence text"
zcat "$root/share/doc/zentil/changelog.gz" | head -n 1 | grep -qx "zentil ($version) unstable; urgency=medium" ||
    fail "the changelog's first entry is not for zentil $version"
grep -qx "Exec=/usr/bin/zentil" "$root/share/applications/zentil.desktop" ||
    fail "the menu entry does not start /usr/bin/zentil"
grep -qx "Path=/usr/share/zentil/demo" "$root/share/applications/zentil.desktop" ||
    fail "the menu entry does not play /usr/share/zentil/demo"
for program in "${programs[@]}"; do
    [ -z "$(objdump -h "$root/bin/$program" | awk '$2 ~ /^\.debug_/')" ] || fail "bin/$program keeps its debugging sections"
done

echo "== the unpacked programs"
printed=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$root/bin/zentil" --version) ||
    fail "the unpacked zentil --version failed"
[ "$printed" = "zentil $version" ] || fail "the unpacked zentil --version printed '$printed'"
state=$(printf 'state\n' | timeout 10 "$root/bin/zentil-replay" -C "$root/share/zentil/demo") ||
    fail "the unpacked zentil-replay does not run on the unpacked demo folder"
grep -q '"FInTitle":true' <<<"$state" || fail "the unpacked demo folder does not start the title: $state"

# Started with no FOLDER from a folder with nothing of a board, the
# unpacked zentil finds the package's demo board from where it lies, and
# says so before it misses the display.
mkdir "$work/empty"
note=$(cd "$work/empty" && env -u WAYLAND_DISPLAY DISPLAY=:31999 timeout 10 "$root/bin/zentil" 2>&1 >/dev/null |
    grep '^zentil: ' | head -n 1)
[ "$note" = "zentil: the current folder holds no board; playing the demo board in $root/share/zentil/demo" ] ||
    fail "from an empty folder the unpacked zentil said '$note', not that it plays $root/share/zentil/demo"

echo "== lintian"
lintian "$deb" >"$work/lintian.log" 2>&1
status=$?
grep -v '^running with root privileges' "$work/lintian.log"
[ "$status" -le 1 ] || fail "lintian did not run (status $status)"
! grep -q '^E: ' "$work/lintian.log" || fail "lintian reports errors"
echo "PASS: $(basename "$deb"), $(stat -c %s "$deb") bytes"
