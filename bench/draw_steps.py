#!/usr/bin/env python3
"""What --draw=steps costs a long list entry: listbackward (or any list program given) run on the
answers of bench/entries.py, plain and with --draw=steps (pictures to /dev/null), side by side,
each the least processor time (user and system) of REPS runs, which a busy machine disturbs less
than the time on the clock, and the ratio of the two. Several programs given are run in turn
within each round, so that a before and an after build meet the same load.

    python3 bench/entries.py 10000000 > answers
    bench/draw_steps.py answers 3 build/bin/listbackward [other/build/bin/listbackward ...]
"""

import os
import subprocess
import sys


def seconds(program, arguments, answers):
    with open(answers, "rb") as stdin:
        child = subprocess.Popen([program, *arguments], stdin=stdin, stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        if status != 0:
            sys.exit(f"{program} ended with status {status}")
        return usage.ru_utime + usage.ru_stime


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    answers, reps, programs = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    fastest = {}
    for _ in range(reps):
        for program in programs:
            for arguments in ((), ("--draw=steps",)):
                key = (program, arguments)
                fastest[key] = min(fastest.get(key, float("inf")), seconds(program, arguments, answers))
    for program in programs:
        plain, steps = fastest[(program, ())], fastest[(program, ("--draw=steps",))]
        print(f"{program}: plain {plain:.2f} s, --draw=steps {steps:.2f} s, ratio {steps / plain:.2f}")


if __name__ == "__main__":
    main()
