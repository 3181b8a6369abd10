#!/bin/sh
# test_names.sh <ctest> <build folder>: fails, naming each, when a test's name is longer than 56
# characters. CTest pads every result line to the longest name after about 44 columns of its own,
# so with names this short the suite's output through a pipe stays within 100 columns.
#
# Names that begin with one of the prefixes below are reported but let pass for now; the list is
# to be emptied, and this exception removed, once their names are shortened too.
limit=56
pending='^(Characters/Columns\.|EveryKind/Pictures\.|LabelLayout\.|Lists/ShownRanges\.|LongRun\.|Register/WideNames\.|Pictures/DotFile\.|Pictures/Drawn\.|Pictures/DrawnSteps\.|Pictures/TightAddressSpace\.|StepAtTerminal\.)'

listing=$("$1" --test-dir "$2" -N) || { echo "cannot list the tests of $2" >&2; exit 2; }
names=$(printf '%s\n' "$listing" | sed -n 's/^ *Test *#[0-9]*: //p')
if [ -z "$names" ]; then
    echo "no tests listed in $2" >&2
    exit 2
fi
long=$(printf '%s\n' "$names" | awk -v limit="$limit" 'length($0) > limit')
failing=$(printf '%s\n' "$long" | grep -Ev "$pending" | grep -v '^$')
waiting=$(printf '%s\n' "$long" | grep -E "$pending")
if [ -n "$waiting" ]; then
    echo "Longer than $limit characters, still let pass:"
    printf '%s\n' "$waiting" | awk '{ print "  " length($0) " " $0 }'
fi
if [ -n "$failing" ]; then
    echo "Longer than $limit characters:"
    printf '%s\n' "$failing" | awk '{ print "  " length($0) " " $0 }'
    exit 1
fi
echo "Every other test name is at most $limit characters."
