#!/usr/bin/env bash
# valgrind memcheck over the release build's programs, built by the memcheck preset with the node
# pool off so that memcheck sees every node as an allocation of its own: every row of the transcript tables runs
# under memcheck (the tests' own build drives the release programs through valgrind, as the Windows
# pass drives the .exe programs through Wine), so every dialogue the tables know is checked for
# invalid reads and writes, uninitialised values and lost blocks, apart from those
# tests/valgrind.supp names (kept on purpose). A finding changes the row's exit status or
# standard error, and the row fails. Then the queue and the register, emptied before their exit,
# run without the suppressions: a node that dequeue or delete fails to release is a finding.
#
# Usage: tests/valgrind.sh        Needs valgrind and what the test preset needs (libgtest-dev).
# The programs are built in build-memcheck (the memcheck preset) and the tests in build-valgrind.
# Exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build=build-memcheck
cmake --preset memcheck >/dev/null
cmake --build --preset memcheck >/dev/null
programs=$(cd "$build/bin" && pwd)

memcheck=(valgrind --quiet --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect,possible
    --errors-for-leak-kinds=definite,indirect,possible --error-exitcode=99)
launcher=$(IFS=';'; echo "${memcheck[*]};--suppressions=$root/tests/valgrind.supp")
cmake -S . -B build-valgrind -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
    -DCOLLECTION_PROGRAMS_DIR="$programs" -DCOLLECTION_LAUNCHER="$launcher" >/dev/null
cmake --build build-valgrind >/dev/null
status=0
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
