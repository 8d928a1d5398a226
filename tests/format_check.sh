#!/bin/sh
# The C++ sources are as clang-format, with the project's .clang-format, would
# lay them out. Skipped where clang-format is not installed (CI installs it).
# usage: format_check.sh SOURCE
set -eu
command -v clang-format >/dev/null || exit 77
cd "$1"
find driver scan document stream tests fuzz bench -name '*.cpp' -o -name '*.h' -o -name '*.inc' |
  sort | xargs clang-format --style=file --dry-run --Werror
