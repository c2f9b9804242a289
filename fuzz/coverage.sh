#!/usr/bin/env bash
# make fuzz-coverage: runs every input of each fuzz target's corpus once
# through the coverage build and writes the line coverage of src/:
# BUILD/coverage/report.txt, BUILD/coverage/unreached.txt and
# BUILD/coverage/html/.
# usage: coverage.sh BUILD
set -euo pipefail
build=$(cd "${1:?usage: coverage.sh BUILD}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out="$build/coverage"

# Debian names the tools of its clang after its version.
tool() { command -v "$1" || command -v "$1-14" || { echo "coverage.sh: no $1 (Debian package llvm-14)" >&2; exit 1; }; }
profdata=$(tool llvm-profdata)
cov=$(tool llvm-cov)

rm -rf "$out" && mkdir -p "$out/raw"
targets=()
for t in "$build"/*_fuzz; do
    name=$(basename "$t")
    # -runs=0: only the corpus, each input once.
    LLVM_PROFILE_FILE="$out/raw/$name.profraw" "$t" -runs=0 "$source_dir/fuzz/corpus/$name" \
        >"$out/$name.log" 2>&1 || { echo "coverage.sh: $name failed on its corpus" >&2; tail -n 30 "$out/$name.log" >&2; exit 1; }
    targets+=("$t")
done
"$profdata" merge -sparse "$out/raw"/*.profraw -o "$out/corpus.profdata"

# Every target links the whole core, so one of them names the objects; the
# others add their own harness, which is not reported.
objects=("${targets[0]}")
for t in "${targets[@]:1}"; do objects+=(-object "$t"); done
# The paths the build recorded may be relative to it (ccache with a base
# folder makes them so): llvm-cov reads the sources from the build folder.
cd "$build"
only_src=(-ignore-filename-regex '(^|/)(tools|tests|fuzz|bench|usr)/')
# Functions the targets share but were built into each (inline ones) give
# warnings of mismatched data; the counts of the rest stand.
"$cov" report "${objects[@]}" -instr-profile="$out/corpus.profdata" "${only_src[@]}" >"$out/report.txt" 2>"$out/warnings.txt"
"$cov" show "${objects[@]}" -instr-profile="$out/corpus.profdata" "${only_src[@]}" \
    -format=html -show-line-counts-or-regions -output-dir="$out/html" >/dev/null 2>>"$out/warnings.txt"
# Every line no input reaches, as FILE:LINE: SOURCE, for reading the gaps.
"$cov" show "${objects[@]}" -instr-profile="$out/corpus.profdata" "${only_src[@]}" -show-line-counts \
    2>>"$out/warnings.txt" | awk '
    /^[^ ].*:$/ { file = substr($0, 1, length($0) - 1); next }
    match($0, /^ *[0-9]+\| *0\|/) { split($0, parts, "|"); sub(/^ */, "", parts[1]);
        print file ":" parts[1] ": " substr($0, RLENGTH + 1) }' >"$out/unreached.txt"
echo "Line coverage of src/ over the fuzz corpus ($(ls "$out/raw" | wc -l) targets):"
tail -n 1 "$out/report.txt"
echo "Per file: $out/report.txt; lines no input reaches: $out/unreached.txt; every line: $out/html/index.html"
