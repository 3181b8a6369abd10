#!/usr/bin/env python3
"""Writes the answers for an N-number list entry: each pseudo-random number on a line of its own,
then the answer to the continuation question, 1 after every number but the last and 0 after it.

    bench/entries.py N [SEED] > answers

The numbers spread over the whole signed 32-bit range, so they come in random order and with
signs. The same N and SEED (1 when left out) give the same bytes on any machine: they are drawn
with random.Random(SEED).random(), whose sequence Python keeps the same from version to version.
"""

import random
import sys


def numbers(count, seed=1):
    draw = random.Random(seed).random
    return [int(draw() * 2 ** 32) - 2 ** 31 for _ in range(count)]


def list_answers(values):
    """The answers to the list entry of the list programs, for these numbers (at least one)."""
    lines = [f"{value}\n1\n" for value in values]
    lines[-1] = lines[-1][:-2] + "0\n"
    return "".join(lines).encode()


def main():
    try:
        count = int(sys.argv[1])
        seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
        if count < 1 or len(sys.argv) > 3:
            raise ValueError
    except (IndexError, ValueError):
        sys.exit("usage: bench/entries.py N [SEED], N at least 1")
    sys.stdout.buffer.write(list_answers(numbers(count, seed)))


if __name__ == "__main__":
    main()
