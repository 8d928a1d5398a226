#!/usr/bin/env python3
"""Writes one of four deterministic ~20 MB inputs of plain C text, lines of 40
bytes, that differ only in where the engine must stop: at a "#" (a row the engine
writes itself) once in each 64-byte step of the file, at a random place in it
("one-per-step"); twice in each step ("two-per-step"); as many times as
one-per-step but anywhere, so that a step holds none, one or several
("anywhere"); or nowhere ("none"). Beside each other they show what a stop
costs, and what its place costs: an engine whose branches follow the number of
stops in a step pays for it where that number follows no pattern.
Usage: gen-stops.py KIND > FILE
"""
import random
import sys

KINDS = ("none", "one-per-step", "two-per-step", "anywhere")
STEP = 64
SIZE = 20_000_000 // STEP * STEP
LINE = b"abcdefghijklmnopqrstuvwxyz0123456789ABC\n"


def place(text, at):
    """Puts a "#" at `at` unless a newline or a "#" is there; True if it did."""
    if text[at] in b"\n#":
        return False
    text[at] = ord("#")
    return True


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in KINDS:
        sys.exit(__doc__)
    kind = sys.argv[1]
    rng = random.Random(20261214)  # fixed seed: the same bytes on every machine
    text = bytearray((LINE * (SIZE // len(LINE) + 1))[:SIZE])
    per_step = {"one-per-step": 1, "two-per-step": 2}.get(kind, 0)
    for step in range(0, SIZE, STEP):
        placed = 0
        while placed < per_step:
            placed += place(text, step + rng.randrange(STEP))
    if kind == "anywhere":
        placed = 0
        while placed < SIZE // STEP:
            placed += place(text, rng.randrange(SIZE))
    sys.stdout.buffer.write(text)


if __name__ == "__main__":
    main()
