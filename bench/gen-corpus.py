#!/usr/bin/env python3
"""Writes the benchmark's corpus to stdout: C headers, one after another, made
from a fixed seed, so that every machine makes the same bytes.

The headers look like those of a system's include folder, and in about the
same proportions: licence and documentation comments of many lines, include
guards, conditionals and macros (with tabs to align their values and
backslashes to continue them), structs and enums indented by tabs or spaces,
prototypes, inline functions with string and character literals and their
escapes, and line comments. Per KB, the 104 MB of headers under /usr/include
of a Debian 12 with a few -dev packages hold 5.5 "#", 4.2 tabs, 1.1 "{" and
as many "}", 1.0 backslash, 1.2 double quotes, 0.6 single quotes, 2.1 "/*",
1.8 "//", 4.0 newlines inside "/* */" comments and 25 lines, and comments are
a fifth of the bytes; this corpus holds 5.4, 5.3, 1.0, 1.0, 0.9, 1.6, 0.6,
3.2, 1.1, 5.1 and 29, and comments are a quarter of it. The text is ASCII
and never holds an at sign.
Usage: gen-corpus.py [TARGET_BYTES [OFFSETS_FILE]]
  Stops after the header that reaches TARGET_BYTES (default 100,000,000);
  OFFSETS_FILE gets the end offset of each header, one a line, for cutting the
  corpus at a header's end.
"""
import random
import sys

SEED = 20261215  # fixed: the corpus must be the same bytes on every machine
rng = random.Random(SEED)

SYLLABLES = ("ar be ca de el fi go ha in jo ka lo mu ne or pa qu ri so tu "
             "ve wa xy ze buf len ctx dev io irq net mem sock file stat "
             "time user page lock map attr mutex thread signal socket addr "
             "queue event entry count offset handle buffer status config").split()
TYPES = ("int", "unsigned int", "long", "unsigned long", "char *", "const char *",
         "void *", "size_t", "ssize_t", "uint8_t", "uint16_t", "uint32_t", "uint64_t",
         "int32_t", "double", "struct timespec", "pid_t", "off_t", "bool")
WORDS = ("the of a to is and in for this that be it by if are not with as "
         "value values returns return pointer buffer length size number flags "
         "structure field fields function called caller must may when on or "
         "will an which error errors set zero non-zero NULL data from used "
         "table entry entries lock held kernel user space page memory file "
         "descriptor handle state see also above below only bytes bits mask "
         "(if any) (see above) e.g. i.e. etc. - -- ; : , +").split()
HEADERS = ("stddef.h stdint.h stdbool.h sys/types.h sys/cdefs.h features.h "
           "linux/types.h bits/wordsize.h stdarg.h string.h time.h").split()
STRING_PIECES = ("%s", "%d", "%lu", "%#x", "\\n", "\\t", "\\\\", "\\0", ": ",
                 "error", "invalid", "cannot open", "/dev/null", "/*", "'", "{", "}", "#")
CHARS = ("'\\0'", "'\\n'", "'\\t'", "'\\\\'", "'\\''", "'\"'", "'/'", "'*'", "'#'",
         "'{'", "'a'", "'0'", "' '", "'\\x7f'", "'\\177'")


def name(parts=None):
    parts = parts or rng.choice([2, 2, 3])
    return "_".join(rng.choice(SYLLABLES) for _ in range(parts))


def words(n):
    return " ".join(rng.choice(WORDS) for _ in range(n))


class Header:
    """One header's style: tabs or spaces, comment and brace habits."""

    def __init__(self):
        self.tabs = rng.random() < 0.3
        self.prefix = name(rng.choice([1, 2])).upper()
        self.cxx = rng.random() < 0.25
        self.out = []

    def indent(self, depth):
        return ("\t" if self.tabs else "    ") * depth

    def emit(self, text):
        self.out.append(text)

    def block_comment(self, lines, doc=False, depth=0):
        pad = self.indent(depth)
        if lines == 1:
            self.emit(pad + "/* " + words(rng.randrange(3, 14)) + " */\n")
            return
        self.emit(pad + ("/**" if doc else "/*") + "\n")
        for _ in range(lines):
            text = words(rng.randrange(0, 20)) if rng.random() < 0.85 else ""
            self.emit(pad + (" * " + text if text else " *") + "\n")
        self.emit(pad + " */\n")

    def licence(self):
        self.emit("/* SPDX-License-Identifier: " + rng.choice(["GPL-2.0", "LGPL-2.1+", "MIT", "BSD-3-Clause"])
                  + " */\n")
        self.block_comment(rng.randrange(2, 10))

    def defines(self):
        for _ in range(rng.randrange(2, 25)):
            macro = f"{self.prefix}_{name().upper()}"
            value = rng.choice([f"0x{rng.randrange(1 << 16):04x}", str(rng.randrange(1000)),
                                f"(1U << {rng.randrange(32)})", f"({self.prefix}_BASE + {rng.randrange(64)})"])
            gap = "\t" * rng.choice([1, 1, 1, 2]) if self.tabs else " " * rng.randrange(1, 12)
            note = ""
            if rng.random() < 0.06:
                note = " /* " + words(rng.randrange(1, 8)) + " */"
            elif rng.random() < 0.08:
                note = " // " + words(rng.randrange(1, 8))
            self.emit(f"#define {macro}{gap}{value}{note}\n")

    def macro_function(self):
        args = ", ".join(name(1) for _ in range(rng.randrange(1, 4)))
        lines = [f"#define {self.prefix.lower()}_{name()}({args})"]
        lines.append("do {")
        for _ in range(rng.randrange(1, 6)):
            lines.append(f"{self.indent(1)}{name()}({args});")
        lines.append("} while (0)")
        width = max(len(line.expandtabs()) for line in lines) + 1
        body = [line + " " * (width - len(line.expandtabs())) + "\\" for line in lines[:-1]]
        self.emit("\n".join(body + [lines[-1]]) + "\n")

    def conditional(self, inner):
        guard = f"__{name().upper()}__"
        self.emit(rng.choice([f"#ifdef {guard}\n", f"#if defined({guard}) && !defined(__STRICT_ANSI__)\n",
                              f"#if __GNUC_PREREQ ({rng.randrange(2, 12)}, {rng.randrange(9)})\n"]))
        inner()
        if rng.random() < 0.4:
            self.emit("#else\n")
            inner()
        self.emit(f"#endif /* {guard} */\n" if rng.random() < 0.5 else "#endif\n")

    def struct(self):
        self.emit(f"struct {name()} {{\n")
        for _ in range(rng.randrange(2, 16)):
            if rng.random() < 0.15:
                self.block_comment(rng.randrange(1, 4), depth=1)
            field = f"{self.indent(1)}{rng.choice(TYPES)}{chr(9) if self.tabs else ' '}{name()}"
            if rng.random() < 0.1:
                field += f"[{rng.randrange(2, 64)}]"
            note = f"\t/* {words(rng.randrange(1, 7))} */" if rng.random() < 0.1 else ""
            self.emit(field + ";" + note + "\n")
        self.emit("};\n")

    def enum(self):
        self.emit(f"enum {name()} {{\n")
        for i in range(rng.randrange(2, 20)):
            note = f"\t/* {words(rng.randrange(1, 6))} */" if rng.random() < 0.1 else ""
            self.emit(f"{self.indent(1)}{self.prefix}_{name().upper()} = {i},{note}\n")
        self.emit("};\n")

    def prototypes(self):
        for _ in range(rng.randrange(1, 8)):
            if rng.random() < 0.2:
                self.block_comment(rng.choice([1, rng.randrange(2, 8)]), doc=True)
            args = ", ".join(f"{rng.choice(TYPES)} {name(rng.choice([1, 2]))}"
                             for _ in range(rng.randrange(0, 6))) or "void"
            tail = rng.choice([" __THROW", " __THROW __nonnull ((1))", "", " __wur", " __THROW", "", " __THROW",
                               " __THROW __attribute_pure__", " __THROW __wur", "", " __nonnull ((1, 2))",
                               f' __asm__ ("" "__{name()}64")',
                               " __THROW __attribute_const__"])
            self.emit(f"extern {rng.choice(TYPES)} {name()} ({args}){tail};\n")

    def string(self):
        return '"' + "".join(rng.choice(STRING_PIECES) for _ in range(rng.randrange(1, 7))) + '"'

    def inline_function(self):
        self.emit(f"static inline int\n{name()}(const char *{name(1)}, size_t n)\n{{\n")
        for _ in range(rng.randrange(1, 6)):
            kind = rng.random()
            if kind < 0.35:
                self.emit(f"{self.indent(1)}if (*p == {rng.choice(CHARS)} || {name()}(p + 1, n) != {name(1).upper()})\n"
                          f"{self.indent(2)}return -{rng.randrange(1, 40)};\n")
            elif kind < 0.5:
                self.emit(f"{self.indent(1)}{name()}(stderr, {self.string()}, n);\n")
            elif kind < 0.8:
                self.emit(f"{self.indent(1)}for (size_t i = 0; i < n; i++) {{\n"
                          f"{self.indent(2)}sum += p[i] ^ {rng.choice(CHARS)}; // {words(rng.randrange(1, 6))}\n"
                          f"{self.indent(1)}}}\n")
            else:
                self.emit(f"{self.indent(1)}/* {words(rng.randrange(2, 10))} */\n")
        self.emit(f"{self.indent(1)}return 0;\n}}\n")

    def line_comments(self):
        for _ in range(rng.randrange(1, 6)):
            self.emit("// " + words(rng.randrange(1, 12)) + "\n")

    def typedefs(self):
        for _ in range(rng.randrange(1, 6)):
            self.emit(f"typedef {rng.choice(TYPES)} {name()}_t;\n")

    def body(self):
        sections = [self.defines, self.defines, self.macro_function, self.struct, self.enum,
                    self.prototypes, self.prototypes, self.inline_function, self.typedefs,
                    self.line_comments]
        weights = [2, 2, 2, 5, 3, 8, 8, 2, 3, 2 + 6 * self.cxx]
        for _ in range(rng.randrange(3, 60)):
            section = rng.choices(sections, weights)[0]
            if rng.random() < 0.2:
                self.conditional(section)
            else:
                section()
            if rng.random() < 0.25:
                self.block_comment(rng.choice([1, 1, rng.randrange(2, 8)]), doc=rng.random() < 0.5)
            self.emit("\n")

    def make(self):
        guard = f"_{self.prefix}_{name().upper()}_H"
        self.licence()
        self.emit(f"#ifndef {guard}\n#define {guard} 1\n\n")
        for _ in range(rng.randrange(0, 8)):
            self.emit(f"#include <{rng.choice(HEADERS)}>\n" if rng.random() < 0.8
                      else f'#include "{name(1)}.h"\n')
        self.emit("\n")
        if self.cxx:
            self.emit('#ifdef __cplusplus\nextern "C" {\n#endif\n\n')
        self.body()
        if self.cxx:
            self.emit("#ifdef __cplusplus\n}\n#endif\n")
        self.emit(f"#endif /* {guard} */\n")
        return "".join(self.out).encode("ascii")


def main():
    target = int(sys.argv[1]) if len(sys.argv) > 1 else 100_000_000
    offsets = open(sys.argv[2], "w") if len(sys.argv) > 2 else None
    size = 0
    while size < target:
        text = Header().make()
        assert b"@" not in text
        sys.stdout.buffer.write(text)
        size += len(text)
        if offsets:
            offsets.write(f"{size}\n")


main()
