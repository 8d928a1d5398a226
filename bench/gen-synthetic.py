#!/usr/bin/env python3
"""Writes a deterministic ~20 MB C file to stdout that keeps the scanner out of plain code.

It mixes long multi-line block comments, string literals full of escapes,
character literals, tab-dense lines, line comments (some continued with a
backslash) and a few lines several MB long. It never contains an at sign.
Usage: gen-synthetic.py [TARGET_BYTES]
"""
import random
import sys

TARGET = int(sys.argv[1]) if len(sys.argv) > 1 else 20_000_000
rng = random.Random(20240611)  # fixed seed: the output must be identical on every run

# Words include the characters a document formatter tends to treat specially.
WORDS = ("the scanner state buffer token value count index length pointer "
         "struct union enum typedef static const volatile extern inline "
         "{ } [ ] ( ) # $ % & _ ^ ~ | < > \\ ; : , . - + = * / ? ! ` "
         "caf\u00e9 \u2192 na\u00efve \u00b5s").split()
STR_PIECES = ["abc", "x y", "\\n", "\\t", "\\\\", "\\\"", "'", "\\'", "\\x41", "\\101",
              "\\0", "\\a", "%d", "%s", "{}", "$", "#", "/*", "*/", "//", "\\?", "~"]
CHARS = ["'a'", "'\\''", "'\\\\'", "'\"'", "'\\n'", "'\\t'", "'\\0'", "'\\x7f'", "'\\177'",
         "'/'", "'*'", "'{'", "'}'", "'#'", "'$'", "' '", "'\\\"'", "L'x'", "u8'y'"]


def words(n):
    # A trailing backslash would splice the next line into a line comment; only do that on purpose.
    s = " ".join(rng.choice(WORDS) for _ in range(n))
    return s + " ." if s.endswith("\\") else s


def string_lit():
    return '"' + "".join(rng.choice(STR_PIECES) for _ in range(rng.randrange(1, 12))) + '"'


def block_comment():
    lines = ["/*"]
    for _ in range(rng.randrange(20, 400)):
        lines.append(" * " + words(rng.randrange(0, 14)) + rng.choice(["", " /* nested?", " // not a comment", " \"quote", " 'c", " **", "\t\t"]))
    lines.append(" */")
    return "\n".join(lines) + "\n"


def string_lines():
    out = []
    for i in range(rng.randrange(10, 200)):
        s = " ".join(string_lit() for _ in range(rng.randrange(1, 5)))
        if rng.random() < 0.03:
            s = '"continued \\\n across a line"'  # backslash-newline inside a literal
        elif rng.random() < 0.005:
            s = '"raw\ttab"'  # kept rare: each one costs a diagnostic, which would swamp the timing
        out.append(f"\tconst char *s{i} = {s};\n")
    return "".join(out)


def char_lines():
    out = []
    for _ in range(rng.randrange(10, 200)):
        out.append("\tc = " + "; c = ".join(rng.choice(CHARS) for _ in range(rng.randrange(1, 10))) + ";\n")
    return "".join(out)


def tab_lines():
    out = []
    for _ in range(rng.randrange(10, 200)):
        toks = [rng.choice(["x", "y", "=", "+", "1", "(", ")", ";", "n", "a[i]", "->", "&&"]) for _ in range(rng.randrange(3, 30))]
        out.append("\t" + "\t".join(toks) + rng.choice(["", "\t// trailing\tnote", "\t/* c\t*/"]) + "\n")
    return "".join(out)


def line_comments():
    out = []
    for _ in range(rng.randrange(10, 200)):
        cont = " \\" if rng.random() < 0.02 else ""  # continues onto the next line
        out.append("// " + words(rng.randrange(0, 16)) + cont + "\n")
    if out[-1].endswith("\\\n"):
        out.append("\n")
    return "".join(out)


def long_code_line(size):
    parts, n = [], 0
    while n < size:
        p = rng.choice([string_lit(), rng.choice(CHARS), "\tx\t+=\t1;", " /* c */ ", "f(a, b);"])
        parts.append(p)
        n += len(p) + 1
    return "int long_line[] = { 0 }; " + " ".join(parts) + "\n"


def long_text(size):
    parts, n = [], 0
    while n < size:
        w = rng.choice(WORDS)
        parts.append(w)
        n += len(w) + 1
    s = " ".join(parts)
    return s + " ." if s.endswith("\\") else s


def main():
    sections = [block_comment, string_lines, char_lines, tab_lines, line_comments]
    chunks = ["/* synthetic scanner stress input */\n#include <stddef.h>\n"]
    # Three lines of 2-3 MB each: code with literals, a line comment, a one-line block comment.
    longs = [lambda: long_code_line(3_000_000),
             lambda: "// " + long_text(2_500_000) + "\n",
             lambda: "/* " + long_text(2_000_000) + " */\n"]
    size = 0
    budget = TARGET
    next_long = budget // 4
    while size < budget or longs:
        if longs and size >= next_long:
            c = longs.pop(0)()
            next_long += budget // 4
        else:
            c = rng.choice(sections)()
        chunks.append(c)
        size += len(c.encode())
    text = "".join(chunks)
    assert "@" not in text
    sys.stdout.buffer.write(text.encode())


main()
