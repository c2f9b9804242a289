# What the e2e_*.sh tests share; sourced by them, never run on its own:
# a private X server, the real program on it, its message boxes, and colour
# checks at page points read from screen dumps through the letterbox.
# The sourcing script sets BUILD_DIR first.

E2E_WAIT=${E2E_WAIT:-15}  # seconds that any one wait may take

e2e_fail() {
    echo "FAIL: $*" >&2
    if [ -n "${E2E_LOG:-}" ] && [ -s "$E2E_LOG" ]; then
        echo "--- what zentil printed:" >&2
        cat "$E2E_LOG" >&2
    fi
    exit 1
}

# Nothing is installed here: a missing tool is reported and the test fails.
e2e_require() {
    local missing=() tool
    for tool in Xvfb xdotool xwd timeout; do
        command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
    done
    if ((${#missing[@]})); then
        echo "cannot run: ${missing[*]} not found (Debian packages xvfb, xdotool, x11-apps; the Makefile installs them)" >&2
        exit 1
    fi
    [ -x "$BUILD_DIR/zentil" ] || { echo "cannot run: no $BUILD_DIR/zentil (was SDL2 found when configuring?)" >&2; exit 1; }
    [ -x "$BUILD_DIR/zentil-xwdprobe" ] || { echo "cannot run: no $BUILD_DIR/zentil-xwdprobe" >&2; exit 1; }
}

# Runs a command until it succeeds or E2E_WAIT seconds have passed.
e2e_poll() {
    local deadline=$((SECONDS + E2E_WAIT))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

e2e_cleanup() {
    if [ -n "${E2E_PID:-}" ] && kill -0 "$E2E_PID" 2>/dev/null; then
        kill -TERM "$E2E_PID" 2>/dev/null
        sleep 0.5
        kill -KILL "$E2E_PID" 2>/dev/null
        wait "$E2E_PID" 2>/dev/null
    fi
    # A message box lives in a child of the program; it ends with the server.
    if [ -n "${E2E_XVFB:-}" ]; then
        kill -TERM "$E2E_XVFB" 2>/dev/null
        local i
        for ((i = 0; i < 50; ++i)); do
            kill -0 "$E2E_XVFB" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$E2E_XVFB" 2>/dev/null
        wait "$E2E_XVFB" 2>/dev/null
    fi
    [ -n "${E2E_WORK:-}" ] && rm -rf "$E2E_WORK"
}

# Starts Xvfb at 1280 x 1024 x 24 on a display number it finds free, and
# points DISPLAY at it.
e2e_start_x() {
    E2E_WORK=$(mktemp -d)
    trap e2e_cleanup EXIT
    trap 'exit 1' INT TERM
    # -noreset: the server would otherwise start over whenever its last client
    # goes (each xdotool call is one), putting the pointer back in the middle
    # and refusing a program that connects meanwhile.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$E2E_WORK/display" 2>"$E2E_WORK/xvfb.log" &
    E2E_XVFB=$!
    e2e_poll test -s "$E2E_WORK/display" || e2e_fail "Xvfb did not start: $(cat "$E2E_WORK/xvfb.log")"
    export DISPLAY=":$(head -n1 "$E2E_WORK/display")"
    unset WAYLAND_DISPLAY
}

e2e_xdotool() { timeout 10 xdotool "$@"; }

# Writes a valid 2 x 2 napis.bmp to $1 whose palette index 0 is the four
# bytes $2 (blue, green, red, 0, as printf escapes) and index 1 a blue-ish
# colour; its pixels use both.
e2e_small_napis() {
    le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
    {
        printf 'BM'; le32 70; le32 0; le32 62                      # file header
        le32 40; le32 2; le32 2; printf '\x01\x00\x08\x00'        # info header: 2 x 2, 1 plane, 8 bits
        le32 0; le32 8; le32 2835; le32 2835; le32 2; le32 0
        printf "$2"; printf '\x30\x60\x90\x00'                   # the two colours
        printf '\x00\x01\x00\x00\x01\x00\x00\x00'                  # rows padded to 4 bytes
    } >"$1"
}

# Starts the program in folder $1, with options $2..., and waits until its
# window is there.
e2e_start_zentil() {
    E2E_LOG="$E2E_WORK/zentil.log"
    E2E_STARTED=$(date +%s%N)
    (cd "$1" && exec "$BUILD_DIR/zentil" "${@:2}") >"$E2E_LOG" 2>&1 &
    E2E_PID=$!
    e2e_poll e2e_find_window || e2e_fail "no window named Zentil appeared within ${E2E_WAIT}s"
}

# Starts the program on the board in folder $1 (its zentil.dat and
# kurzor1.bmp say where the start button is, as the program reads them) and
# opens the board with a click on the start button. ZENTIL_PRESENT passes
# through as the caller sets it.
e2e_open_board() {
    local lines sign3 k1w k1h
    mapfile -t lines < <(tr -d '\n' <"$1/zentil.dat" | tr '\r' '\n')
    read -ra sign3 <<<"${lines[17]}"
    read -r k1w k1h < <("$BUILD_DIR/zentil-xwdprobe" bmpsize "$1/kurzor1.bmp")
    e2e_start_zentil "$1"
    sleep 1
    e2e_move "$(e2e_screen_point 10 10)"
    sleep 0.5
    e2e_move "$(e2e_screen_point $((sign3[4] + sign3[2] / 2 - k1w / 2)) $((sign3[5] + sign3[3] / 2 - k1h / 2)))"
    e2e_xdotool click 1
    sleep 1
}

e2e_find_window() {
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "zentil ended before its window appeared"
    E2E_WINDOW=$(e2e_xdotool search --onlyvisible --name '^Zentil$' 2>/dev/null | head -n1)
    [ -n "$E2E_WINDOW" ]
}

# The program's message box, if one is up: another visible top-level window
# with the program's title (its title is not found by a search by name).
e2e_box() {
    local w
    for w in $(e2e_xdotool search --maxdepth 1 --onlyvisible '.*' 2>/dev/null); do
        [ "$w" != "$E2E_WINDOW" ] && [ "$(e2e_xdotool getwindowname "$w" 2>/dev/null)" = Zentil ] && { echo "$w"; return 0; }
    done
    return 1
}

# Presses the box's default button. Without a window manager nobody gives
# the box the keyboard, so the test does.
e2e_dismiss_box() {
    local box=$1
    e2e_xdotool windowfocus --sync "$box" && e2e_xdotool key Return
    e2e_poll e2e_box_gone "$box" || e2e_fail "the message box $box did not go away"
}
e2e_box_gone() { ! e2e_box >/dev/null || [ "$(e2e_box)" != "$1" ]; }

# Waits for the program to end after $1, pressing away any message box on
# the way, and checks its exit status: $2, by default 0 (1 once an error box
# was shown in the run).
e2e_expect_exit() {
    local deadline=$((SECONDS + E2E_WAIT)) box status want=${2:-0}
    while kill -0 "$E2E_PID" 2>/dev/null; do
        ((SECONDS < deadline)) || e2e_fail "zentil did not end within ${E2E_WAIT}s of $1"
        if box=$(e2e_box); then
            echo "a message box is up while zentil should end; pressing it away"
            e2e_dismiss_box "$box"
        fi
        sleep 0.1
    done
    wait "$E2E_PID"
    status=$?
    E2E_PID=
    ((status == want)) || e2e_fail "zentil ended with status $status after $1, not $want"
    echo "zentil ended with status $status after $1"
}

# The page's place on the screen, worked out as the backend must: scaled to
# fit with its aspect kept, centred. Sets E2E_SW E2E_SH (screen) and
# E2E_VX E2E_VY E2E_VW E2E_VH (page rectangle).
e2e_viewport() {
    read -r E2E_SW E2E_SH < <(e2e_xdotool getdisplaygeometry)
    if ((E2E_SW * 600 <= E2E_SH * 800)); then
        E2E_VW=$E2E_SW
        E2E_VH=$(((600 * E2E_SW * 2 + 800) / 1600))
    else
        E2E_VH=$E2E_SH
        E2E_VW=$(((800 * E2E_SH * 2 + 600) / 1200))
    fi
    E2E_VX=$(((E2E_SW - E2E_VW) / 2))
    E2E_VY=$(((E2E_SH - E2E_VH) / 2))
}

# The screen pixel holding the centre of page pixel ($1, $2), as "X,Y" in
# E2E_POINT (set, not printed: the checks map hundreds of points).
e2e_to_screen() {
    E2E_POINT="$(((2 * 800 * E2E_VX + (2 * $1 + 1) * E2E_VW) / 1600)),$(((2 * 600 * E2E_VY + (2 * $2 + 1) * E2E_VH) / 1200))"
}
e2e_screen_point() {
    e2e_to_screen "$@"
    echo "$E2E_POINT"
}

e2e_move() { e2e_xdotool mousemove "${1%,*}" "${1#*,}"; }

e2e_dump() { timeout 20 xwd -root -silent >"$1" || e2e_fail "xwd could not dump the screen"; }

# Checks a dump against expectations, lines of "X,Y RRGGBB" for page
# points. Sets E2E_MISMATCH to the first point that differs.
e2e_dump_matches() {
    local dump=$1 expected=$2 point want i points=() wants=() screen=() seen=()
    while read -r point want; do
        [ -n "$want" ] || e2e_fail "no expected colour for page point $point (was a picture unreadable?)"
        points+=("$point")
        wants+=("$want")
        e2e_to_screen "${point%,*}" "${point#*,}"
        screen+=("$E2E_POINT")
    done <<<"$expected"
    mapfile -t seen < <("$BUILD_DIR/zentil-xwdprobe" screen "$dump" "${screen[@]}" | cut -d' ' -f2)
    ((${#seen[@]} == ${#points[@]})) || e2e_fail "could not read ${#points[@]} points of the screen dump"
    E2E_MISMATCH=
    for i in "${!points[@]}"; do
        if [ "${wants[i]}" != "${seen[i]}" ]; then
            E2E_MISMATCH="page point ${points[i]} (screen ${screen[i]}): expected ${wants[i]}, saw ${seen[i]}"
            return 1
        fi
    done
}

# The colours a dump shows at page points "X,Y"..., one a line, in order.
e2e_seen() {
    local dump=$1 p screen=()
    shift
    for p in "$@"; do
        e2e_to_screen "${p%,*}" "${p#*,}"
        screen+=("$E2E_POINT")
    done
    "$BUILD_DIR/zentil-xwdprobe" screen "$dump" "${screen[@]}" | cut -d' ' -f2
}

# Dumps the screen until it shows the whole of page shot $2 (a PNG of the
# replay driver's) drawn one to one at the page's place; $1 says what is
# awaited. Says how long after the program's start it was first seen.
e2e_await_shot() {
    local deadline=$((SECONDS + E2E_WAIT)) difference
    while :; do
        e2e_dump "$E2E_WORK/screen.xwd"
        difference=$("$BUILD_DIR/zentil-xwdprobe" shows "$E2E_WORK/screen.xwd" "$E2E_VX,$E2E_VY" "$2" 2>&1) && {
            echo "seen: $1, $(((($(date +%s%N) - E2E_STARTED) / 1000000)))ms after the program's start"
            return 0
        }
        ((SECONDS < deadline)) || e2e_fail "$1 not seen within ${E2E_WAIT}s: $difference"
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "zentil ended while waiting for $1"
        sleep 0.1
    done
}

# Dumps the screen until it shows the expected colours; $1 says what is
# awaited, $2 holds the expectations.
e2e_await_screen() {
    local deadline=$((SECONDS + E2E_WAIT))
    while :; do
        e2e_dump "$E2E_WORK/screen.xwd"
        e2e_dump_matches "$E2E_WORK/screen.xwd" "$2" && { echo "seen: $1 (${SECONDS}s into the test)"; return 0; }
        ((SECONDS < deadline)) || e2e_fail "$1 not seen within ${E2E_WAIT}s: $E2E_MISMATCH"
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "zentil ended while waiting for $1"
        sleep 0.2
    done
}
