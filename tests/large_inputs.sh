#!/usr/bin/env bash
# The large-input cases of tests/large_test.cpp at full size: a million entries through every list
# builder program (listmirror: 30,000, its palindrome test is quadratic by design), a million
# enqueues with a display and 100,000 dequeues, 100,000 register records, a million shuffled tree
# entries and 10,000 ascending ones. All run at the default 8 MiB stack limit, and the output of
# each is checked whole. Then every case is run once more under /usr/bin/time -v for its time
# and peak memory (whole-process figures).
#
# Usage: tests/large_inputs.sh       LARGE_BUILD_DIR chooses the build folder (default build-test,
# the release build with the tests that the test preset makes; made so when it does not exist yet).
set -euo pipefail
cd "$(dirname "$0")/.."

# The figures come from GNU time's report (Debian package: time); the shell's own time has none
# of memory.
[ -x /usr/bin/time ] || { echo "large_inputs: /usr/bin/time is missing (Debian: apt-get install time)" >&2; exit 2; }

build=${LARGE_BUILD_DIR:-build-test}
[ -f "$build/CMakeCache.txt" ] || cmake --preset test -B "$build" >/dev/null
cmake --build "$build" >/dev/null

inputs=$(mktemp -d)
trap 'rm -rf "$inputs"' EXIT

echo "== output checked at full size, 8 MiB stack"
LARGE_SCALE=full LARGE_INPUT_DIR="$inputs" "$build/tests/large_test" --gtest_brief=1

echo
echo "== time and peak memory, 8 MiB stack"
printf '%-40s %10s %9s %11s\n' case input-MiB seconds peak-MiB
for input in "$inputs"/*.in; do
    case=$(basename "$input" .in)
    program=${case%%.*}
    report=$(mktemp)
    (
        ulimit -s 8192
        /usr/bin/time -v "$build/bin/$program" <"$input" >/dev/null 2>"$report" || true
    )
    seconds=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$report")
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$report")
    status=$(sed -n 's/.*Exit status: //p' "$report")
    if [ -z "$seconds" ] || [ -z "$peak" ]; then
        echo "large_inputs: no figures for $case from /usr/bin/time:" >&2
        cat "$report" >&2
        exit 1
    fi
    size=$(stat -c %s "$input")
    awk -v name="${case#*.}" -v size="$size" -v seconds="$seconds" -v peak="$peak" -v status="$status" 'BEGIN {
        printf "%-40s %10.1f %9s %11.1f%s\n", name, size / 1048576, seconds, peak / 1024, status == 0 ? "" : "  exit " status }'

    rm -f "$report"
done
