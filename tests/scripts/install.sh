#!/usr/bin/env bash
# The install: what `make install` lays out under a staging DESTDIR, for two
# prefixes. Every file lands and nothing else does; the desktop entry is
# valid and plays the installed demo folder; the icons are PNGs of their
# size; each manual page renders cleanly and names every option its program's
# --help names; the installed programs run from the staged tree. Started with
# no FOLDER from a folder holding none of the board's files, the installed
# zentil plays its own demo board, found from where it lies (staged, or the
# whole tree moved), and says so in one line on standard error; it plays that
# board without an error under a real X server.
#
#   bash install.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: install.sh BUILD_DIR SOURCE_DIR}" && pwd)
SOURCE_DIR=$(cd "${2:?usage: install.sh BUILD_DIR SOURCE_DIR}" && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in desktop-file-validate groff Xvfb xdotool; do
    command -v "$tool" >/dev/null 2>&1 ||
        fail "$tool not found (Debian packages desktop-file-utils, groff-base, xvfb, xdotool; the Makefile installs them)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/empty" "$work/own"
: >"$work/own/brki.bmp"  # one file of a board, broken: the player's own folder all the same

# shellcheck source=install_lib.bash
source "$SOURCE_DIR/tests/scripts/install_lib.bash"

# The width, height and colour type of a PNG file, from its header.
png_header() {
    [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || return 1
    local b
    read -ra b < <(od -An -tu1 -j16 -N10 "$1")
    echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3])) $(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7])) ${b[9]}"
}

# The value of KEY in the [Desktop Entry] group of a desktop file.
entry_value() { sed -n "/^\[Desktop Entry\]/,/^\[/ s/^$2=//p" "$1" | head -n 1; }

# The manual page of PROGRAM under ROOT: its title line, a clean render with
# the usual sections, and every option the installed program's --help names.
check_manual_page() {
    local root=$1 program=$2
    local mansec
    mansec=$(man_section "$program")
    local man="$root/share/man/man$mansec/$program.$mansec" title
    # roff writes a hyphen as \-
    title=$(tr a-z A-Z <<<"$program" | sed 's/-/\\\\-/g')
    grep -q "^\.TH $title $mansec " "$man" || fail "$program.$mansec has no title line for $program in section $mansec"
    local rendered
    rendered=$(groff -man -Tutf8 -ww -z "$man" 2>&1) || fail "groff fails on $program.$mansec"
    [ -z "$rendered" ] || fail "groff warns about $program.$mansec: $rendered"
    rendered=$(groff -man -Tascii -P-cbou "$man" 2>/dev/null)
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS; do
        grep -q "^$section" <<<"$rendered" || fail "$program.$mansec has no $section section"
    done
    local options
    options=$("$root/bin/$program" --help | grep -oE '(^|[ ,])--?[a-zA-Z][a-z-]*' | sed 's/^[ ,]//' | sort -u)
    [ -n "$options" ] || fail "$program --help names no options"
    for option in $options; do
        grep -qe "$option" <<<"$rendered" || fail "$program.$mansec does not mention $option"
    done
}

check_install() {
    local prefix=$1 stage="$work/stage$RANDOM"
    echo "== install under $prefix"
    DESTDIR="$stage" cmake --install "$BUILD_DIR" --prefix "$prefix" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log" >&2; fail "cmake --install failed for $prefix"; }
    local root="$stage$prefix"
    [ -d "$root" ] || fail "nothing landed under DESTDIR$prefix"

    # Exactly the expected files, and no file outside the prefix.
    diff <(expected_files | sort) <(cd "$root" && find . -type f | sed 's|^\./||' | sort) ||
        fail "the files under $prefix differ from the expected list (< expected, > landed)"
    [ -z "$(cd "$stage" && find . -type f -not -path ".$prefix/*")" ] || fail "files landed outside $prefix"

    for p in "${programs[@]}"; do [ -x "$root/bin/$p" ] || fail "bin/$p is not executable"; done
    for f in "${content[@]}"; do
        cmp -s "$BUILD_DIR/demo-content/$f" "$root/share/zentil/demo/$f" || fail "share/zentil/demo/$f is not the demo's $f"
    done
    cmp -s "$SOURCE_DIR/LICENSE" "$root/share/doc/zentil/LICENSE" || fail "the installed LICENSE is not the project's"
    cmp -s "$SOURCE_DIR/docs/boards.md" "$root/share/doc/zentil/boards.md" || fail "the installed boards.md is not the guide"

    # The desktop entry: valid, and it starts the installed program in the
    # installed demo folder with the installed icon.
    local entry="$root/share/applications/zentil.desktop"
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects zentil.desktop"
    local type name exec path icon
    type=$(entry_value "$entry" Type) name=$(entry_value "$entry" Name) exec=$(entry_value "$entry" Exec)
    path=$(entry_value "$entry" Path) icon=$(entry_value "$entry" Icon)
    [ "$type" = Application ] || fail "Type=$type, not Application"
    [ "$name" = Zentil ] || fail "Name=$name, not Zentil"
    [ "$exec" = "$prefix/bin/zentil" ] || fail "Exec=$exec, not $prefix/bin/zentil"
    [ "$path" = "$prefix/share/zentil/demo" ] || fail "Path=$path, not the installed demo folder $prefix/share/zentil/demo"
    for f in "${content[@]}"; do [ -f "$stage$path/$f" ] || fail "Path=$path holds no $f"; done
    [ "$icon" = zentil ] || fail "Icon=$icon, not zentil"

    # Each icon is an RGBA PNG (colour type 6) of the size its folder names.
    for s in "${icon_sizes[@]}"; do
        local header
        header=$(png_header "$root/share/icons/hicolor/${s}x$s/apps/zentil.png") || fail "the ${s}x$s icon is not a PNG"
        [ "$header" = "$s $s 6" ] || fail "the ${s}x$s icon's header says width, height, colour type = $header"
    done

    # Each manual page renders without warnings and names every option its
    # program's --help names.
    local program
    for program in "${programs[@]}"; do
        check_manual_page "$root" "$program"
    done

    # The installed programs run from the staged tree, with no display.
    local version
    version=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$root/bin/zentil" --version) ||
        fail "the installed zentil --version failed"
    [[ "$version" =~ ^zentil\ [0-9]+\.[0-9]+ ]] || fail "the installed zentil --version printed '$version'"
    local state
    state=$(printf 'state\n' | timeout 10 "$root/bin/zentil-replay" -C "$stage$path") ||
        fail "the installed zentil-replay does not run on the installed demo folder"
    grep -q '"FInTitle":true' <<<"$state" || fail "the installed demo folder does not start the title: $state"

    # With no FOLDER, from a folder with nothing of a board, the demo board
    # beside the program is played: said before the display is looked for
    # (there is none here). A folder holding any board file stays the one.
    demo_note "$root/bin/zentil" "$root/share/zentil/demo"
    local err
    err=$(cd "$work/own" && env -u WAYLAND_DISPLAY DISPLAY=:31999 timeout 10 "$root/bin/zentil" 2>&1 >/dev/null |
        grep '^zentil: ')
    [[ "$err" == "zentil: no display"* && "$err" != *$'\n'* ]] ||
        fail "started from a folder with brki.bmp, the installed zentil said: $err"
    echo "ok: $(expected_files | wc -l) files, $version"
}

# Runs the installed zentil $1 with no FOLDER from an empty folder and no
# display: its first line names demo folder $2, then the display is missed.
# (Lines of SDL's own are passed over.)
demo_note() {
    local err status
    err=$(cd "$work/empty" && env -u WAYLAND_DISPLAY DISPLAY=:31999 timeout 10 "$1" 2>&1 >/dev/null)
    status=$?
    err=$(grep '^zentil: ' <<<"$err")
    local want="zentil: the current folder holds no board; playing the demo board in $2"
    [ "${err%%$'\n'*}" = "$want" ] || fail "from an empty folder $1 said '$err', not first '$want'"
    [[ "$(sed -n 2p <<<"$err")" == "zentil: no display"* ]] || fail "no display, yet $1 said: $err"
    ((status == 1)) || fail "without a display $1 ended with status $status, not 1"
}

# The staged program played from an empty folder under a real X server: its
# window comes up, no error box does (the demo's title pictures and layout
# were read), and a close request ends it with status 0, which it gives only
# when no error was shown.
play_demo() {
    local root=$1
    source "$(dirname "$0")/e2e_lib.bash"
    e2e_start_x
    trap 'e2e_cleanup; rm -rf "$work"' EXIT
    E2E_LOG="$work/play.log"
    (cd "$work/empty" && exec "$root/bin/zentil" --window) >"$E2E_LOG" 2>&1 &
    E2E_PID=$!
    e2e_poll e2e_find_window || e2e_fail "the staged zentil showed no window within ${E2E_WAIT}s"
    e2e_xdotool mousemove 640 512
    sleep 1
    if e2e_box >/dev/null; then e2e_fail "an error box came up while playing the installed demo"; fi
    [ "$(grep -c '^zentil: ' "$E2E_LOG")" = 1 ] && grep -qxF \
        "zentil: the current folder holds no board; playing the demo board in $root/share/zentil/demo" "$E2E_LOG" ||
        e2e_fail "standard error is not the one demo line"
    kill -TERM "$E2E_PID"
    e2e_expect_exit "a close request while playing the installed demo"
}

check_install /usr/local
check_install /opt/zentil-test

# The whole tree moved elsewhere finds its demo where it now lies.
moved="$work/moved/tree"
mkdir -p "$work/moved"
DESTDIR="$work/before-move" cmake --install "$BUILD_DIR" --prefix /usr >/dev/null 2>&1 || fail "cmake --install failed for /usr"
mv "$work/before-move/usr" "$moved"
demo_note "$moved/bin/zentil" "$moved/share/zentil/demo"
echo "ok: a moved install plays its own demo"
play_demo "$moved"
echo "PASS"
