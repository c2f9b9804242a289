#!/usr/bin/env bash
# make bench: runs zentil-bench from BUILD (default build) on the demo
# content, writes the Google Benchmark JSON to BUILD/bench/results.json,
# measures the peak memory of zentil-replay over a 10 000-event session,
# and prints the machine (processor, blit level, copy speed), the table of
# medians, ratios and targets, and the blits at every level the processor
# has against the same references.
#
#   bash bench/run.sh [BUILD]     BENCH_REPETITIONS=N (default 7) to change the count
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bench="$build/zentil-bench"
replay="$build/zentil-replay"
content="$build/demo-content"
out="$build/bench"
repetitions=${BENCH_REPETITIONS:-7}

[ -x "$bench" ] || { echo "bench: no $bench (is libbenchmark-dev installed? run make bench)"; exit 1; }
[ -x "$replay" ] || { echo "bench: no $replay"; exit 1; }
[ -f "$content/zentil.dat" ] || echo "bench: no demo content in $content; the benchmarks use stand-in pictures"
mkdir -p "$out"

# A session of 10 000 events: a while on the title screen, the start click,
# then the board with pointer moves, clicks on the hairs (each a whole
# redraw), right clicks and waits. A fixed pseudo-random sequence, so every
# run plays the same session.
make_session() {
    local pointer_w=32 pointer_h=32 bx=300 by=400 bw=200 bh=72 line
    if [ -f "$content/kurzor1.bmp" ]; then
        read -r pointer_w pointer_h < <(od -An -td4 -j18 -N8 "$content/kurzor1.bmp")
        pointer_h=${pointer_h#-}  # top-down pictures store a negative height
    fi
    # The start button is the last line of the layout: left top width height x y.
    if [ -f "$content/zentil.dat" ]; then
        line=$(grep -E '^[[:space:]]*-?[0-9]' "$content/zentil.dat" | tail -n 1)
        read -r _ _ bw bh bx by _ <<< "$line"
    fi
    local seed=12345 i x=400 y=300 events=0
    next() { seed=$(( (seed * 1103515245 + 12345) % 2147483648 )); r=$(( seed / 65536 )); }
    echo "# zentil-bench memory session: 10000 events"
    for (( i = 0; i < 200; ++i )); do
        next
        if (( i % 20 == 19 )); then echo "wait 500"; else echo "move $(( r % 760 )) $(( (r / 760) % 560 ))"; fi
    done
    echo "down left $(( bx + bw / 2 - pointer_w / 2 )) $(( by + bh / 2 - pointer_h / 2 ))"
    events=201
    while (( events < 10000 )); do
        next
        if (( r % 40 == 0 )); then
            echo "down left $(( 200 + r % 560 )) $(( 80 + (r / 560) % 500 ))"
        elif (( r % 97 == 1 )); then
            echo "down right $x $y"
        elif (( r % 25 == 2 )); then
            echo "wait $(( 10 + r % 300 ))"
        else
            # Small hand-like steps, kept on the page.
            x=$(( x + (r % 41) - 20 )); y=$(( y + ((r / 41) % 41) - 20 ))
            (( x < 0 )) && x=0; (( x > 799 )) && x=799
            (( y < 0 )) && y=0; (( y > 599 )) && y=599
            echo "move $x $y"
        fi
        events=$(( events + 1 ))
    done
}
make_session > "$out/memory-session.replay"

# Repetitions run in random order, so that a stretch of load from other
# processes falls on a benchmark and on its reference alike.
echo "bench: running the benchmarks ($repetitions repetitions each; details in $out/console.txt)"
"$bench" --content="$content" \
    --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/results.json" --benchmark_out_format=json > "$out/console.txt" 2>&1 \
    || { cat "$out/console.txt"; exit 1; }

echo "bench: playing $(grep -cv '^#' "$out/memory-session.replay") events through zentil-replay for its peak memory"
if ! rss=$("$bench" --peak-rss "$replay" -C "$content" "$out/memory-session.replay"); then
    echo "bench: zentil-replay did not finish the session"
    rss=-1
fi

echo
"$bench" --table "$out/results.json" --peak-rss-kib="$rss" | tee "$out/table.txt"
echo
echo "bench: JSON in $out/results.json, table in $out/table.txt"
