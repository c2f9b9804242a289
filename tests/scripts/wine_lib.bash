# What the wine_*.sh tests share; sourced by them after e2e_lib.bash, never
# run on its own: the Windows build under Wine (Debian's wine64), each test
# in a Wine prefix of its own under the build folder, made afresh and taken
# away again, every Wine process of it ended at the end.
# The sourcing script sets BUILD_DIR and SOURCE_DIR first.

# shellcheck source=build_lib.bash
source "$SOURCE_DIR/tests/scripts/build_lib.bash"

WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64

# The Windows build (make windows); a test without it is shown as skipped,
# as the release files' tests are.
wine_require() {
    WIN_BUILD=$(windows_build)
    if [ ! -f "$WIN_BUILD/zentil.exe" ] || [ ! -f "$WIN_BUILD/zentil-replay.exe" ]; then
        skip "no Windows build in '$WIN_BUILD' ('make windows' builds it)"
    fi
    [ -x "$WINE" ] || { echo "cannot run: no $WINE (Debian package wine64; 'make windows' installs it)" >&2; exit 1; }
}

# The native programs a test holds the Windows build against, from BUILD_DIR.
wine_require_native() {
    local tool
    for tool in "$@"; do
        [ -x "$BUILD_DIR/$tool" ] || e2e_fail "cannot run: no $BUILD_DIR/$tool"
    done
}

# Makes the test's prefix, $BUILD_DIR/wine-prefixes/$1: the first start in
# a prefix takes its 10 to 20 seconds here rather than in a timed wait. Wine
# is kept quiet and from offering to install its .NET and browser parts.
wine_prefix() {
    export WINEPREFIX="$BUILD_DIR/wine-prefixes/$1"
    export WINEDEBUG=${WINEDEBUG:--all}
    export WINEDLLOVERRIDES="mscoree,mshtml="
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    trap wine_cleanup EXIT
    timeout 120 "$WINE" wineboot --init >"$WINEPREFIX.log" 2>&1 ||
        { echo "FAIL: Wine could not make its prefix: $(cat "$WINEPREFIX.log")" >&2; exit 1; }
}

# Ends every Wine process of the prefix, then what e2e_cleanup ends, and
# takes the prefix away.
wine_cleanup() {
    [ -n "${WINEPREFIX:-}" ] && timeout 20 "$WINESERVER" -k 2>/dev/null
    [ -n "${E2E_WORK:-}" ] && e2e_cleanup
    [ -n "${WINEPREFIX:-}" ] && rm -rf "$WINEPREFIX" "$WINEPREFIX.log"
}

# Starts the Xvfb of e2e_lib.bash with the Wine prefix's cleanup in place of
# its own.
wine_start_x() {
    e2e_start_x
    trap wine_cleanup EXIT
}

# Starts zentil.exe under Wine in folder $1, with options $2..., and waits
# until its window is there.
wine_start_zentil() {
    E2E_LOG="$E2E_WORK/zentil.log"
    E2E_STARTED=$(date +%s%N)
    (cd "$1" && exec "$WINE" "$WIN_BUILD/zentil.exe" "${@:2}") >"$E2E_LOG" 2>&1 &
    E2E_PID=$!
    e2e_poll e2e_find_window || e2e_fail "no window named Zentil appeared within ${E2E_WAIT}s"
    echo "the window appeared $(((($(date +%s%N) - E2E_STARTED) / 1000000)))ms after the start"
}

# The page's place in a window (--window): its client area, which under Wine
# with no window manager is the X window itself, fitted as the backend fits.
wine_window_viewport() {
    local X Y WIDTH HEIGHT SCREEN
    eval "$(e2e_xdotool getwindowgeometry --shell "$E2E_WINDOW")"
    if ((WIDTH * 600 <= HEIGHT * 800)); then
        E2E_VW=$WIDTH E2E_VH=$(((600 * WIDTH * 2 + 800) / 1600))
    else
        E2E_VH=$HEIGHT E2E_VW=$(((800 * HEIGHT * 2 + 600) / 1200))
    fi
    E2E_VX=$((X + (WIDTH - E2E_VW) / 2)) E2E_VY=$((Y + (HEIGHT - E2E_VH) / 2))
}
