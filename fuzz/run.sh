#!/usr/bin/env bash
# Runs one libFuzzer target for a set time over its corpus and reports
# executions, their rate and findings. The corpus is only read: new inputs
# go to a scratch folder, and with --keep those that reach code the corpus
# does not are merged into it (libFuzzer's -merge=1, which takes the
# smallest input for each new piece of coverage). With --check TARGET the
# corpus, merged or not, is then run once through TARGET (the sanitizer
# build of the same harness), so that inputs found without the sanitizers
# are also checked under them.
# usage: run.sh [--keep] [--check TARGET] TARGET CORPUS SECONDS
set -u
keep=0 check=
while [ $# -gt 0 ]; do
    case $1 in
    --keep) keep=1 ;;
    --check) check=$2; shift ;;
    *) break ;;
    esac
    shift
done
target=$1 corpus=$2 seconds=${3:-60}
name=$(basename "$target")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/new" "$work/artifacts"

# Prints the log's tail and the inputs that failed, and exits with 1.
failed() {
    echo "$name: $1"
    tail -n 60 "$work/log"
    for f in "$work/artifacts"/*; do [ -f "$f" ] && { echo "--- $f (base64)"; base64 "$f" | head -c 4000; echo; }; done
    exit 1
}

"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$work/new" "$corpus" >"$work/log" 2>&1
status=$?
execs=$(grep -E '^stat::number_of_executed_units' "$work/log" | awk '{print $2}')
rate=$(grep -E '^stat::average_exec_per_sec' "$work/log" | awk '{print $2}')
findings=$(ls "$work/artifacts" | wc -l)
echo "$name: ${execs:-0} executions in ${seconds}s (${rate:-0} a second), $findings finding(s)"
{ [ "$status" -eq 0 ] && [ "$findings" -eq 0 ]; } || failed "the run failed"

if ((keep)); then
    "$target" -merge=1 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$work/artifacts/" \
      "$corpus" "$work/new" >"$work/log" 2>&1 || failed "the merge failed"
    added=$(sed -n 's/.*MERGE-OUTER: \([0-9]*\) new files.*/\1/p' "$work/log")
    echo "$name: ${added:-0} new input(s) kept in $corpus"
fi
if [ -n "$check" ]; then
    "$check" -runs=0 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$work/artifacts/" "$corpus" >"$work/log" 2>&1 ||
        failed "an input of $corpus fails under $(basename "$(dirname "$check")")"
    echo "$name: every input of $corpus passes under $(basename "$(dirname "$check")")"
fi
