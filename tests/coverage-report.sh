#!/bin/sh
# Prints the line and branch coverage of each source file of the program,
# from the gcov data the instrumented test run left in BUILD: the lines, the
# share of them run, and the share of branches taken at least once.
# usage: coverage-report.sh BUILD SOURCE
set -eu
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd)
work=$build/coverage-report
rm -rf "$work"
mkdir -p "$work"
cd "$work"
printf '%-26s %7s %7s %9s\n' file lines "% run" "% taken"
# gcov prints a block per file: "File 'PATH'", "Lines executed:P% of N",
# then "Taken at least once:P% of N" or "No branches". Headers are left out,
# their inline code counted again in every file that includes them, but for
# the scanner's parts, which scan/scan.cpp alone includes.
find "$build/CMakeFiles/tarvex_core.dir" -name '*.gcda' | sort | while read -r data; do
  gcov -b -n "$data" 2>/dev/null
done | awk -v source="$source/" '
  function show() { if (file != "") printf "%-26s %7s %7s %9s\n", file, lines, run, taken }
  /^File / {
    show(); file = ""
    path = substr($0, 7, length($0) - 7)
    if (index(path, source) == 1 && (path !~ /\.h$/ || index(path, source "scan/") == 1)) {
      file = substr(path, length(source) + 1)
    }
    lines = "-"; run = "-"; taken = "-"
  }
  /^Lines executed:/ { split($0, a, /[:% ]+/); run = a[3]; lines = $NF }
  /^Taken at least once:/ { split($0, b, /[:%]+/); taken = b[2] }
  END { show() }'
