#!/usr/bin/env bash
# Runs one libFuzzer target for a set time over its seed corpus (read-only:
# new inputs go to a scratch folder) and reports executions and findings.
# usage: run.sh TARGET CORPUS SECONDS
set -u
target=$1 corpus=$2 seconds=${3:-60}
name=$(basename "$target")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/new" "$work/artifacts"
"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$work/new" "$corpus" >"$work/log" 2>&1
status=$?
execs=$(grep -E '^stat::number_of_executed_units' "$work/log" | awk '{print $2}')
findings=$(ls "$work/artifacts" | wc -l)
echo "$name: ${execs:-0} executions in ${seconds}s, $findings finding(s)"
if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
  tail -n 60 "$work/log"
  for f in "$work/artifacts"/*; do [ -f "$f" ] && { echo "--- $f (base64)"; base64 "$f" | head -c 4000; echo; }; done
  exit 1
fi
