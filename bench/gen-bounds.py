#!/usr/bin/env python3
"""Writes one of the two inputs that bound what the engine's written stops cost:
the corpus with the bytes whose rows the vector engine writes itself taken out ("#",
"{", "}", the backslash and the form feed turned into letters, tabs into
spaces: "no-written"), or that and the newlines inside "/* */" comments
turned into spaces too ("no-comment-newlines"). The result has the corpus's
size and nearly all its other stops, so its conversion beside the corpus's
tells what the written stops cost.
Usage: gen-bounds.py KIND CORPUS > FILE
"""
import re
import sys

KINDS = ("no-written", "no-comment-newlines")
WRITTEN = bytes.maketrans(b"#{}\\\f\t", b"xxxxx ")
# With the backslashes gone, a literal ends at its first quote or the line's end.
COMMENT_OR_LITERAL = re.compile(rb'"[^"\n]*"|\'[^\'\n]*\'|//[^\n]*|/\*.*?\*/', re.S)


def without_comment_newlines(match):
    text = match.group(0)
    return text.replace(b"\n", b" ") if text.startswith(b"/*") else text


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in KINDS:
        sys.exit(__doc__)
    with open(sys.argv[2], "rb") as f:
        text = f.read().translate(WRITTEN)
    if sys.argv[1] == "no-comment-newlines":
        text = COMMENT_OR_LITERAL.sub(without_comment_newlines, text)
    sys.stdout.buffer.write(text)


if __name__ == "__main__":
    main()
