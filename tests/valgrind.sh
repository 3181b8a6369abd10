#!/usr/bin/env bash
# valgrind memcheck over the release build's programs (the package preset, in build-package/bin), where
# every node and record is an allocation of its own, as memcheck sees it. Every program runs
# through all of its transcript cases (cases/*.cases) under memcheck, by the checker's --memcheck:
# a case with an invalid read or write, an uninitialised value or a lost block fails, with the
# findings in its report; the three programs that keep their nodes to their end on purpose
# (chainwalk, linkqueue, staffroll) are not looked at for leaks. The transcript rows still kept in
# C++ run under memcheck too, through the test launcher (the tests' own build drives the release
# programs through valgrind, as the Windows pass drives the .exe programs through Wine), where a
# finding changes the row's exit status or standard error; tests/valgrind.supp names the blocks
# kept on purpose. Then the queue and the register, emptied before their exit, run without the
# suppressions: a node that dequeue or delete fails to release is a finding.
#
# Usage: tests/valgrind.sh        Needs valgrind and what the test preset needs (libgtest-dev).
# The programs and the checker are built in build-package (the package preset), the tests in
# build-valgrind. Exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build=build-package
cmake --preset package >/dev/null
cmake --build --preset package >/dev/null
programs=$(cd "$build/bin" && pwd)
mkdir -p build-valgrind
status=0

echo "== every program's cases under memcheck, through the checker"
# One checker a program, as many at once as there are processors; each writes its report to a
# log, and the failing ones are shown.
check_program() {
    local program=$1
    local log="build-valgrind/cases-$program.log"
    if "$programs/listlessons-check" "$program" --all --pty --memcheck --cases-dir "$root/cases" \
        -- "$programs/$program" >"$log" 2>&1; then
        echo "ok   $program: $(tail -n 1 "$log")"
    else
        echo "FAIL $program: $(tail -n 1 "$log")"
        grep -v '^PASS ' "$log" | head -80 | sed 's/^/    /'
        return 1
    fi
}
export -f check_program
export programs root
ls cases/*.cases | xargs -n 1 basename | sed 's/\.cases$//' \
    | xargs -P "$(nproc)" -I{} bash -c 'check_program {}' || status=1

echo "== the transcript rows kept in C++, every program under memcheck"
memcheck=(valgrind --quiet --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect,possible
    --errors-for-leak-kinds=definite,indirect,possible --error-exitcode=99)
launcher=$(IFS=';'; echo "${memcheck[*]};--suppressions=$root/tests/valgrind.supp")
cmake -S . -B build-valgrind -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
    -DCOLLECTION_PROGRAMS_DIR="$programs" -DCOLLECTION_LAUNCHER="$launcher" >/dev/null
# Only the test binaries that still hold transcript rows are built.
transcripts=$(cd tests && grep -l 'TEST_P(.*, Transcript)' ./*_test.cpp | sed 's|^\./||; s|\.cpp$||')
# shellcheck disable=SC2086  # one target a word
cmake --build build-valgrind --target $transcripts >/dev/null
ctest --test-dir build-valgrind -R '\.Transcript/' -j "$(nproc)" --timeout 600 --output-on-failure || status=1

echo "== the queue and the register emptied before their exit, without the suppressions"
for case in "linkqueue|1\n10\n1\n20\n2\n2\n2\n6\n5\n" \
    "staffroll|1\n7\nAnn\nClerk\n1\n8\nBob\nA designation far longer than its field\n2\n7\n2\n8\n3\n5\n"; do
    program=${case%%|*}
    # shellcheck disable=SC2059  # the input is a printf format on purpose
    if printf -- "${case#*|}" | "${memcheck[@]}" "$programs/$program" >/dev/null 2>"build-valgrind/$program.log"; then
        echo "ok   $program emptied"
    else
        echo "FAIL $program emptied"
        sed 's/^/    /' "build-valgrind/$program.log" | head -60
        status=1
    fi
done
exit $status
