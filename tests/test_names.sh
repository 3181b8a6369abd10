#!/bin/sh
# test_names.sh <ctest> <build folder>: fails, naming each, when a test's name is longer than 56
# characters. CTest pads every result line to the longest name after about 44 columns of its own,
# so with names this short the suite's output through a pipe stays within 100 columns.
limit=56

listing=$("$1" --test-dir "$2" -N) || { echo "cannot list the tests of $2" >&2; exit 2; }
names=$(printf '%s\n' "$listing" | sed -n 's/^ *Test *#[0-9]*: //p')
if [ -z "$names" ]; then
    echo "no tests listed in $2" >&2
    exit 2
fi
long=$(printf '%s\n' "$names" | awk -v limit="$limit" 'length($0) > limit')
if [ -n "$long" ]; then
    echo "Longer than $limit characters:"
    printf '%s\n' "$long" | awk '{ print "  " length($0) " " $0 }'
    exit 1
fi
echo "Every test name is at most $limit characters."
