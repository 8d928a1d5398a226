// A small program and what it converts to, for the scanner's tests and the
// program's.
#ifndef TARVEX_TESTS_SMALL_FILE_H
#define TARVEX_TESTS_SMALL_FILE_H

#include <string>

// A small program with a directive, a comment, braces, a string literal, a
// line comment holding quotes, and two tabs; it ends at line 6, column 0.
inline const std::string kSmall =
    "#include <stdio.h>\n"
    "/* greet {the} user */\n"
    "int main() {\n"
    "\tprintf(\"hi\\n\");\t// say \"hi\"\n"
    "}\n";
// With tabs as spaces, and as tab-stop operators.
inline const std::string kSmallSpaces =
    "$$include <stdio.h>\n"
    "{@C \"/* greet {the} user */\"}\n"
    "int main() ${\n"
    "        printf({@S \"hi\\\\n\"}); {@C \"// say \\\"hi\\\"\"}\n"
    "$}\n";
inline const std::string kSmallOperators =
    "$$include <stdio.h>\n"
    "{@C \"/* greet {the} user */\"}\n"
    "int main() ${\n"
    " $>3.0ft printf({@S \"hi\\\\n\"}); $>9.0ft {@C \"// say \\\"hi\\\"\"}\n"
    "$}\n";

#endif  // TARVEX_TESTS_SMALL_FILE_H
