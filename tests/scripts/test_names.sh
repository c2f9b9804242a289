#!/usr/bin/env bash
# Every test CTest lists has a name a person can read: a parameterised case
# is named by its own name generator, never by its index or by a dump of the
# parameter's bytes.
#
#   bash test_names.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: test_names.sh BUILD_DIR SOURCE_DIR}" && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }

names=$(ctest --test-dir "$BUILD_DIR" -N | sed -n 's/^ *Test *#[0-9]*: //p')
[ "$(wc -l <<<"$names")" -gt 100 ] || fail "ctest listed too few tests: $names"
grep -q '/' <<<"$names" || fail "no parameterised test was listed"

bad=$(grep -E '#|GetParam|/[0-9]+$|[0-9A-F]{2}-[0-9A-F]{2}' <<<"$names")
[ -z "$bad" ] || fail "test names that are no names:
$bad"
echo "$(wc -l <<<"$names") test names, all readable"
