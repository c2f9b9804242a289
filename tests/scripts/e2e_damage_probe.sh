#!/usr/bin/env bash
# zentil-damageprobe against the real program on a real X server: each
# board move it makes changes the window, and it gives one latency a move
# and figures that agree with them; a move to where the pointer already is
# changes nothing and is counted so, not given a latency; a window that is
# not there is told, with status 1.
#
#   bash e2e_damage_probe.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: e2e_damage_probe.sh BUILD_DIR SOURCE_DIR}" && pwd)
source "$(dirname "$0")/e2e_lib.bash"

content="$BUILD_DIR/demo-content"
damageprobe="$BUILD_DIR/zentil-damageprobe"
e2e_require
[ -x "$damageprobe" ] || e2e_fail "no $damageprobe"
[ -f "$content/zentil.dat" ] || e2e_fail "no demo content in $content"
e2e_start_x
e2e_viewport
e2e_open_board "$content"

# Twenty points down the board's right half, clear of the corner picture.
for ((i = 0; i < 20; ++i)); do
    e2e_to_screen $((420 + i * 17)) $((200 + i * 13))
    echo "${E2E_POINT%,*} ${E2E_POINT#*,}"
done >"$E2E_WORK/points"
"$damageprobe" --each "$E2E_WINDOW" <"$E2E_WORK/points" >"$E2E_WORK/out" 2>"$E2E_WORK/err" ||
    e2e_fail "the probe failed: $(cat "$E2E_WORK/err")"
mapfile -t out <"$E2E_WORK/out"
((${#out[@]} == 21)) || e2e_fail "the probe printed ${#out[@]} lines, not 20 latencies and the figures: ${out[*]}"
read -r _ moves _ changed _ median _ p99 _ probe_median _ probe_p99 <<<"${out[20]}"
[ "$moves $changed" = "20 20" ] || e2e_fail "not every board move changed the window: ${out[20]}"
# The figures are the sorted latencies' 10th and 20th (nearest rank), by
# each clock. (The two clocks are not held against each other: the server
# stamps with its current time as of its last wake-up, which may lag.)
mapfile -t ms < <(printf '%s\n' "${out[@]:0:20}" | awk '{ print $1 }' | sort -n)
mapfile -t us < <(printf '%s\n' "${out[@]:0:20}" | awk '{ print $2 }' | sort -n)
[ "$median $p99 $probe_median $probe_p99" = "${ms[9]} ${ms[19]} ${us[9]} ${us[19]}" ] ||
    e2e_fail "figures '${out[20]}' do not match the latencies ${out[*]:0:20}"
((p99 < 1000)) || e2e_fail "a move took ${p99} ms to show"
echo "20 moves: median $median ms ($probe_median us by the probe), 99th percentile $p99 ms ($probe_p99 us)"

# The pointer is already at the last point: the board stays as it is.
tail -n1 "$E2E_WORK/points" >"$E2E_WORK/same"
timeout 20 "$damageprobe" --each --timeout=300 "$E2E_WINDOW" <"$E2E_WORK/same" >"$E2E_WORK/out" 2>"$E2E_WORK/err" ||
    e2e_fail "a move to where the pointer is failed: $(cat "$E2E_WORK/err")"
[ "$(cat "$E2E_WORK/out")" = $'none\nmoves 1 changed 0 median 0 p99 0 probe-median 0 probe-p99 0' ] ||
    e2e_fail "a move to where the pointer is gave: $(cat "$E2E_WORK/out")"

# A window id the server does not know.
timeout 20 "$damageprobe" 0x7ffffff <"$E2E_WORK/same" >"$E2E_WORK/out" 2>"$E2E_WORK/err"
status=$?
((status == 1)) || e2e_fail "an unknown window ended with status $status, not 1"
[ "$(cat "$E2E_WORK/err")" = "zentil-damageprobe: no window 134217727 on the display" ] ||
    e2e_fail "an unknown window said: $(cat "$E2E_WORK/err")"
echo PASS
