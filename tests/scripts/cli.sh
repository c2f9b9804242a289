#!/usr/bin/env bash
# The real programs' command lines, with no display at all: --help and
# --version answer and exit 0, mistakes are named in one line with the hint
# and exit 2, and a folder that cannot be entered is told before any window.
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
replay=("$BUILD_DIR/zentil-replay")

# Help and version: on stdout, status 0, no display needed.
for cmd in "${zentil[@]} --help" "${zentil[@]} -h" "${zentil[@]} --window --help" "${replay[@]} --help"; do
    read -ra cmd <<<"$cmd"
    run "${cmd[@]}"
    expect 0 10 0
    grep -q '^Usage: ' "$work/out" || fail "'${cmd[*]}' printed no usage line"
done
grep -q '^EXIT STATUS' "$work/out" || fail "the replay driver's help lists no exit statuses"

cmd=("${zentil[@]}" --version)
run "${cmd[@]}"
expect 0 1 0
version=$(sed -n 's/^project(zentil VERSION \([0-9.]*\).*/\1/p' "$SOURCE_DIR/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
[ "$(cat "$work/out")" = "zentil $version" ] || fail "--version printed '$(cat "$work/out")', not 'zentil $version'"

# Mistakes: nothing on stdout, two lines on stderr naming the word, status 2.
check_mistake() {  # EXPECTED-FIRST-LINE HINT COMMAND...
    local first=$1 hint=$2
    shift 2
    cmd=("$@")
    run "${cmd[@]}"
    expect 2 0 1
    [ ! -s "$work/out" ] || fail "'${cmd[*]}' wrote to stdout: $(cat "$work/out")"
    [ "$(sed -n 1p "$work/err")" = "$first" ] || fail "'${cmd[*]}' said '$(sed -n 1p "$work/err")', not '$first'"
    [ "$(sed -n 2p "$work/err")" = "$hint" ] || fail "'${cmd[*]}' gave no '$hint' line: $(cat "$work/err")"
    [ "$(wc -l <"$work/err")" -eq 2 ] || fail "'${cmd[*]}' said more than two lines: $(cat "$work/err")"
}
hint="Try 'zentil --help'."
check_mistake "zentil: unrecognized option '--windowed'" "$hint" "${zentil[@]}" --windowed
check_mistake "zentil: invalid option -- 'x'" "$hint" "${zentil[@]}" -x
check_mistake "zentil: extra operand 'two'" "$hint" "${zentil[@]}" one two
check_mistake "zentil: invalid argument 'big' for '--scale' (fit or integer)" "$hint" "${zentil[@]}" --scale=big
check_mistake "zentil-replay: unrecognized option '--bogus'" "Try 'zentil-replay --help'." "${replay[@]}" --bogus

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
