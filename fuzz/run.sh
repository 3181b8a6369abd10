#!/usr/bin/env bash
# Builds the fuzz targets (clang, preset "fuzz") and runs each of them for the given number of
# seconds, all at once, starting from the seeds in fuzz/corpus/. New inputs the fuzzer finds go
# to the build folder, never into the seeds. Exits non-zero when a target reports a finding; the
# input that caused it is kept as <build>/fuzz/findings/<target>-crash-... and can be replayed
# with: <build>/fuzz/fuzz_<target> <that file>
#
# Usage: fuzz/run.sh SECONDS [TARGET...]      (targets: int word line char floats real key discard mixed cases)
# FUZZ_BUILD_DIR chooses the build folder (default build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(int word line char floats real key discard mixed cases)
build=${FUZZ_BUILD_DIR:-build-fuzz}

[ -f "$build/CMakeCache.txt" ] || cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}" >/dev/null

out="$build/fuzz"
mkdir -p "$out/findings" "$out/logs"
pids=()
for target in "${targets[@]}"; do
    mkdir -p "$out/corpus/$target"
    "$out/fuzz_$target" "$out/corpus/$target" "fuzz/corpus/$target" \
        -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$out/findings/$target-" \
        >"$out/logs/$target.log" 2>&1 &
    pids+=($!)
done

failed=0
printf '%-8s %12s %8s  %s\n' target executions corpus result
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    status=0
    wait "${pids[$i]}" || status=$?
    log="$out/logs/$target.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    corpus=$(find "$out/corpus/$target" -type f | wc -l)
    if [ "$status" -eq 0 ]; then
        printf '%-8s %12s %8s  %s\n' "$target" "${runs:-?}" "$corpus" ok
    else
        printf '%-8s %12s %8s  %s\n' "$target" "${runs:-?}" "$corpus" "FINDING (status $status)"
        grep -E 'broken promise|\*\*\* input|ERROR|runtime error|SUMMARY|Test unit written' "$log" | head -20
        failed=1
    fi
done
exit $failed
