#!/usr/bin/env bash
# valgrind memcheck over every program's main transcript, and over the ways a run can end early,
# on the release build: no invalid read or write, no use of an uninitialised value, and no lost
# block except those tests/valgrind.supp names (kept on purpose). Each program's output under
# valgrind must also be the same as without it.
#
# Usage: tests/valgrind.sh        VALGRIND_BUILD_DIR chooses the build folder (default build, the
# default preset's; it is built first if needed). Exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${VALGRIND_BUILD_DIR:-build}
[ -f "$build/CMakeCache.txt" ] || cmake --preset default -B "$build" >/dev/null
cmake --build "$build" >/dev/null

# Each case: name | program | expected exit status | suppressions (keep: the blocks kept on
# purpose are allowed; none: every block must be released) | input, as a printf format.
person='Ann 30\nBob 41\nCy 5\nDee 0\nEve -3\n'
entries1000=$(awk 'BEGIN { for (i = 1; i <= 1000; i++) printf "%d\\n%d\\n", (i * 7919) % 2003 - 1000, i < 1000 }')
cases=(
    "listcount|listcount|0|keep|"
    "listshow|listshow|0|keep|"
    "listrecurse|listrecurse|0|keep|"
    "listcompare|listcompare|0|keep|1\n1\n2\n0\n1\n1\n2\n0\n"
    "listmirror|listmirror|0|keep|1\n1\n2\n1\n1\n0\n"
    "listbackward|listbackward|0|keep|4\n1\n7\n1\n9\n0\n"
    "listbackward_thousand|listbackward|0|keep|$entries1000"
    "listfromend|listfromend|0|keep|10\n1\n20\n1\n30\n1\n40\n0\n1\n"
    "listfromend_too_short|listfromend|0|keep|10\n0\n6\n"
    "listring|listring|0|keep|1\n1\n2\n1\n3\n0\n"
    "listring_one_node|listring|0|keep|5\n0\n"
    "chainwalk|chainwalk|0|keep|\n"
    "chainwalk_input_ended|chainwalk|0|keep|"
    "linkqueue|linkqueue|0|keep|1\n10\n1\n20\n1\n30\n6\n3\n2\n7\n4\n8\n5\n"
    "linkqueue_emptied|linkqueue|0|none|1\n10\n1\n20\n2\n2\n2\n6\n5\n"
    "staffroll|staffroll|0|keep|1\n101\nAnn Lee\nClerk\n1\n102 Bob\nBob\nManager\n3\n4\n101\n2\n102\n2\n7\n9\n3\n5\n"
    "staffroll_emptied|staffroll|0|none|1\n7\nAnn\nClerk\n1\n8\nBob\nA designation far longer than its field\n2\n7\n2\n8\n3\n5\n"
    "treering|treering|0|keep|5\n1\n3\n1\n8\n0\n"
    "treering_one_node|treering|0|keep|4\n0\n"
    "treering_thousand|treering|0|keep|$entries1000"
    "personecho|personecho|0|keep|$person"
    "personlog|personlog|0|keep|$person"
    "persontable|persontable|0|keep|$person"
    "persontable_long_names|persontable|0|keep|Maximilianus 1\nBartholomew_the_Great 2\nC 3\nD 4\nE 5\n"
    "keycount|keycount|0|keep|10\n4\n"
    "keycount_size_outside|keycount|0|keep|25\n-3\n3\n1\n"
    "cubevalue|cubevalue|0|keep|"
    "pointerdemo|pointerdemo|0|keep|"
    "linereverse|linereverse|0|keep|Was it a cat I saw ?\n"
    "linereverse_long_line|linereverse|0|keep|$(printf 'x%.0s' {1..300})\n"
    "capsreverse|capsreverse|0|keep|"
    "lowreverse|lowreverse|0|keep|"
    "quadroots|quadroots|0|keep|1, -3, 2\n"
    "quadroots_no_real_roots|quadroots|0|keep|1,0,1\n"
    "spherevol|spherevol|0|keep|2.5\n"
    "pairrelate|pairrelate|0|keep|3 7\n"
    "listcompare_input_ended|listcompare|1|keep|1\n1\n2\n0\n1\n"
    "listbackward_input_ended|listbackward|1|keep|4\n1\n7\n"
    "linkqueue_input_ended|linkqueue|1|keep|1\n10\n1\n20\n"
    "staffroll_input_ended|staffroll|1|keep|1\n101\nAnn\nClerk\n1\n102\nBob"
    "treering_input_ended|treering|1|keep|5\n1\n3\n"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One case: writes "ok" or the problem to $work/<index>.result, valgrind's log beside it.
run_case() {
    local index=$1 name program expected suppressions input
    IFS='|' read -r name program expected suppressions input <<<"${cases[$index]}"
    local base="$work/$index"
    # shellcheck disable=SC2059  # the input is a printf format on purpose
    printf -- "$input" >"$base.in"
    local options=(--quiet --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect,possible
        --errors-for-leak-kinds=definite,indirect,possible --track-origins=yes --error-exitcode=99)
    [ "$suppressions" = keep ] && options+=(--suppressions=tests/valgrind.supp)
    local status=0
    valgrind "${options[@]}" --log-file="$base.log" "$build/bin/$program" <"$base.in" >"$base.out" 2>/dev/null || status=$?
    "$build/bin/$program" <"$base.in" >"$base.plain" 2>/dev/null || true
    local problem=ok
    if [ "$status" = 99 ]; then
        problem="memcheck errors"
    elif [ "$status" != "$expected" ]; then
        problem="exit status $status, expected $expected"
    elif [ "$program" != pointerdemo ] && ! cmp -s "$base.out" "$base.plain"; then
        # (pointerdemo prints addresses, which differ from run to run)
        problem="output differs from a run without valgrind"
    fi
    echo "$problem" >"$base.result"
}

jobs=$(nproc)
for index in "${!cases[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    run_case "$index" &
done
wait

failed=0
for index in "${!cases[@]}"; do
    IFS='|' read -r name program _ <<<"${cases[$index]}"
    result=$(cat "$work/$index.result")
    if [ "$result" = ok ]; then
        echo "ok   $name"
    else
        echo "FAIL $name ($program): $result"
        sed 's/^/    /' "$work/$index.log" | head -60
        failed=1
    fi
done
echo "${#cases[@]} runs under memcheck: $([ $failed = 0 ] && echo "no finding" || echo "FINDINGS")"
exit $failed
