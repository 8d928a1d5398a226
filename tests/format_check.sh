#!/bin/sh
# The C++ sources are as clang-format, with the project's .clang-format, would
# lay them out. Skipped where clang-format is not installed (CI installs it).
# usage: format_check.sh SOURCE
set -eu
. "$(dirname "$0")/skip.sh"
command -v clang-format >/dev/null || skip "clang-format is not installed"
cd "$1"
find driver scan document stream tests fuzz bench -name '*.cpp' -o -name '*.h' -o -name '*.inc' |
  sort | xargs clang-format --style=file --dry-run --Werror
