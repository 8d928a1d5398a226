#!/bin/sh
# The README's example of a report made once an input is open: bad.c, in
# examples/, gives exactly the line shown there, with status 1.
# usage: example_report.sh SCRATCHDIR [EMULATOR...] TARVEX   (run in examples/)
err=$1/example-report.err
shift
"$@" bad.c > /dev/null 2> "$err"
status=$?
[ $status = 1 ] || { echo "tarvex exited with status $status"; exit 1; }
line='tarvex bad.c 2,11: @ character in C program text'
grep -qxF "\$ tarvex bad.c > bad.kesra" "$(dirname "$0")/../README.md" \
  && grep -qxF "$line" "$(dirname "$0")/../README.md" || { echo "README shows no such example"; exit 1; }
echo "$line" | cmp - "$err" || { cat "$err"; exit 1; }
