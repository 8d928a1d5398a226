#!/bin/sh
# The example document in examples/ is exactly what tarvex makes of its C
# file, converted from inside examples/ so that the heading shows the bare
# name; no warning, status 0.
# usage: example_wordfreq.sh SCRATCHDIR [EMULATOR...] TARVEX   (run in examples/)
out=$1/example-wordfreq.out err=$1/example-wordfreq.err
shift
"$@" wordfreq.c > "$out" 2> "$err" || { echo "tarvex exited with status $?"; exit 1; }
[ ! -s "$err" ] || { cat "$err"; exit 1; }
cmp "$out" wordfreq.kesra || { diff "$out" wordfreq.kesra | head -40; exit 1; }
