#!/usr/bin/env bash
# The real programs' command lines, with no display at all: for the player
# and every tool, --help and --version answer and exit 0 and mistakes are
# named in one line with the hint and exit 2, all from one table; and the
# player's folder that cannot be entered is told before any window.
#
#   bash cli.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: cli.sh BUILD_DIR SOURCE_DIR}" && pwd)
SOURCE_DIR=$(cd "${2:?usage: cli.sh BUILD_DIR SOURCE_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs a program with no display to be found (and a bounded time), keeping
# its output in $work/out and $work/err and its status in $status.
run() {
    timeout 20 env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:31999 "$@" >"$work/out" 2>"$work/err"
    status=$?
}

expect() {  # STATUS STDOUT-LINES STDERR-LINES: what the last run gave
    ((status == $1)) || fail "'${cmd[*]}' ended with status $status, not $1 (stderr: $(cat "$work/err"))"
    [ "$(wc -l <"$work/out")" -ge "$2" ] || fail "'${cmd[*]}' printed too little: $(cat "$work/out")"
    if [ "$3" = 0 ]; then
        [ ! -s "$work/err" ] || fail "'${cmd[*]}' wrote to stderr: $(cat "$work/err")"
    fi
}

zentil=("$BUILD_DIR/zentil")
version=$(sed -n 's/^project(zentil VERSION \([0-9.]*\).*/\1/p' "$SOURCE_DIR/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"

# Every program the project builds, as its version line names it: the
# player alone, each tool with the package after its name.
programs=(zentil zentil-replay zentil-check zentil-pack zentil-make-demo zentil-demo-script zentil-animate
    zentil-xwdprobe zentil-msgbox zentil-damageprobe)
for program in "${programs[@]}"; do
    [ -x "$BUILD_DIR/$program" ] || fail "no $BUILD_DIR/$program"
    # Help: the usage on stdout, with a usage line and the exit statuses, in
    # lines that fit a terminal; status 0 and no display needed. "-h" and
    # an abbreviation are the same option, and --help answers whatever
    # follows it.
    for words in "--help" "-h" "--he" "--help --no-such-option"; do
        read -ra words <<<"$words"
        cmd=("$BUILD_DIR/$program" "${words[@]}")
        run "${cmd[@]}"
        expect 0 8 0
        grep -q "^Usage: $program " "$work/out" || fail "'${cmd[*]}' printed no usage line"
        grep -q '^EXIT STATUS' "$work/out" || fail "'${cmd[*]}' lists no exit statuses"
        long=$(awk 'length > 79' "$work/out")
        [ -z "$long" ] || fail "'${cmd[*]}' has lines wider than a terminal: $long"
        ! grep -q $'\t' "$work/out" || fail "'${cmd[*]}' has tabs"
    done
    # Version: one line, the project's version.
    [ "$program" = zentil ] && expected="zentil $version" || expected="$program (zentil) $version"
    cmd=("$BUILD_DIR/$program" --version)
    run "${cmd[@]}"
    expect 0 1 0
    [ "$(cat "$work/out")" = "$expected" ] || fail "'${cmd[*]}' printed '$(cat "$work/out")', not '$expected'"
done

# Mistakes: nothing on stdout, two lines on stderr (what is wrong, then the
# hint), status 2; none of them reads a file or needs a display.
check_mistake() {  # PROGRAM EXPECTED-FIRST-LINE WORD...
    local program=$1 first="$1: $2" hint="Try '$1 --help'."
    shift 2
    cmd=("$BUILD_DIR/$program" "$@")
    run "${cmd[@]}"
    expect 2 0 1
    [ ! -s "$work/out" ] || fail "'${cmd[*]}' wrote to stdout: $(cat "$work/out")"
    [ "$(sed -n 1p "$work/err")" = "$first" ] || fail "'${cmd[*]}' said '$(sed -n 1p "$work/err")', not '$first'"
    [ "$(sed -n 2p "$work/err")" = "$hint" ] || fail "'${cmd[*]}' gave no '$hint' line: $(cat "$work/err")"
    [ "$(wc -l <"$work/err")" -eq 2 ] || fail "'${cmd[*]}' said more than two lines: $(cat "$work/err")"
}
# program            | what it says is wrong                                      | its words
mistakes="
zentil               | unrecognized option '--windowed'                           | --windowed
zentil               | invalid option -- 'x'                                      | -x
zentil               | extra operand 'two'                                        | one two
zentil               | invalid argument 'big' for '--scale' (fit or integer)      | --scale=big --help
zentil-replay        | unrecognized option '--bogus'                              | --bogus
zentil-replay        | extra operand 'b'                                          | a b
zentil-replay        | option requires an argument -- 'C'                         | -C
zentil-check         | option '--picture' requires an argument                    | --picture
zentil-check         | '--picture' given more than once                           | --picture=a.png --picture b.png
zentil-check         | extra operand 'b'                                          | a b
zentil-check         | unrecognized option '--dither'                             | --dither
zentil-check         | option '--script' requires an argument                     | --script
zentil-check         | '--script' given more than once                            | --script=a --script b
zentil-check         | option '--points' doesn't allow an argument                | --points=yes
zentil-check         | '--then' adds to a script: give '--script' too             | --then state
zentil-check         | '--then jump': unknown command 'jump'                      | --script=a --then jump
zentil-pack          | missing operand                                            | --dither
zentil-pack          | missing operand after 'src'                                | src
zentil-pack          | extra operand 'c'                                          | a b c
zentil-pack          | option '--dither' doesn't allow an argument                | --dither=yes a b
zentil-pack          | option '--new' requires an argument                        | --new
zentil-pack          | '--new' takes no SOURCE or OUT                             | --new=d a
zentil-pack          | '--new' and '--dither' exclude each other                  | --new d --dither
zentil-pack          | '--new' given more than once                               | --new=d --new=e
zentil-pack          | '--new' and '--zip' exclude each other                     | --new d --zip
zentil-pack          | option '--zip' doesn't allow an argument                   | --zip=yes a b
zentil-make-demo     | missing operand                                            | --preview
zentil-make-demo     | extra operand 'b'                                          | a b
zentil-make-demo     | '--preview' and '--icons' exclude each other               | --preview --icons out
zentil-make-demo     | invalid option -- 'p'                                      | -p out
zentil-demo-script   | missing operand                                            |
zentil-demo-script   | extra operand 'c'                                          | a b c
zentil-demo-script   | unrecognized option '--shots'                              | --shots=x a
zentil-animate       | missing operand after 'times'                              | out.gif times
zentil-animate       | unrecognized option '--fps'                                | --fps=3 out.gif times a.png
zentil-xwdprobe      | missing operand                                            |
zentil-xwdprobe      | unknown command 'nosuch'                                   | nosuch f
zentil-xwdprobe      | missing operand after 'screen'                             | screen
zentil-xwdprobe      | missing operand after 'a.xwd'                              | same a.xwd
zentil-xwdprobe      | extra operand 'b'                                          | bmpsize a b
zentil-xwdprobe      | '1;2' is not a point X,Y                                   | bmp f.bmp 1,2 1;2
zentil-xwdprobe      | '9' is not a scale from 1 to 8                             | findtext d.xwd FFFFFF 9 T
zentil-xwdprobe      | 'GG' is not a colour RRGGBB                                | bmpfind f.bmp 0 0 1 1 GG
zentil-xwdprobe      | invalid option -- '1'                                      | bmp f.bmp -1,2
zentil-msgbox        | missing operand after 'Caption'                            | Caption
zentil-msgbox        | extra operand 'c'                                          | a b c
zentil-msgbox        | unrecognized option '--bogus'                              | --bogus a b
zentil-damageprobe   | missing operand                                            | --each
zentil-damageprobe   | extra operand '2'                                          | 1 2
zentil-damageprobe   | 'abc' is not an X window id                                | abc
zentil-damageprobe   | '0x' is not an X window id                                 | 0x
zentil-damageprobe   | invalid argument '0' for '--timeout' (milliseconds from 1 to 60000) | --timeout=0 5
zentil-damageprobe   | invalid argument 'soon' for '--settle' (milliseconds from 1 to 60000) | --settle soon 5
zentil-damageprobe   | option '--each' doesn't allow an argument                  | --each=1 5
"
covered=()
while IFS='|' read -r program said words; do
    program=$(xargs <<<"$program")
    [ -n "$program" ] || continue
    said=$(sed 's/^ *//; s/ *$//' <<<"$said")
    read -ra words <<<"$words"
    check_mistake "$program" "$said" "${words[@]}"
    covered+=("$program")
done <<<"$mistakes"
for program in "${programs[@]}"; do
    [[ " ${covered[*]} " == *" $program "* ]] || fail "the table of mistakes leaves out $program"
done

# The probe's points are read, and a bad line told, before it looks for a
# display; with good points and no display it says so. Status 1 for both.
printf '10 20\n30 x\n' >"$work/points"
cmd=("$BUILD_DIR/zentil-damageprobe" 5)
run "${cmd[@]}" <"$work/points"
expect 1 0 1
[ "$(cat "$work/err")" = "zentil-damageprobe: line 2 of the points, '30 x', is not \"X Y\"" ] ||
    fail "a bad line of points gave: $(cat "$work/err")"
printf '10 20\n' >"$work/points"
run "${cmd[@]}" <"$work/points"
expect 1 0 1
[ "$(cat "$work/err")" = "zentil-damageprobe: cannot open the display (is DISPLAY set?)" ] ||
    fail "no display gave: $(cat "$work/err")"

# A folder that is not there: one clear line, status 2, and no attempt at a
# display (which would say "no display" and end with 1).
cmd=("${zentil[@]}" "$work/absent")
run "${cmd[@]}"
expect 2 0 1
[ "$(cat "$work/err")" = "zentil: cannot enter folder '$work/absent': No such file or directory" ] ||
    fail "a missing folder gave: $(cat "$work/err")"

# With no option and no display, the program says so and ends with 1.
cmd=("${zentil[@]}")
run "${cmd[@]}"
expect 1 0 1
grep -q '^zentil: no display' "$work/err" || fail "without a display: $(cat "$work/err")"
echo PASS
