#!/bin/sh
# The manual's samples are what tarvex writes: the prologue for the default
# settings, followed by an empty line, then the heading of wordfreq.c; the
# report of its command line that appends to an input, which stays as it
# was; and the greet.c of its EXAMPLES, which is examples/greet.c, and what
# follows the prologue and the heading in its document.
# usage: man_samples.sh MANPAGE SCRATCHDIR [EMULATOR...] TARVEX   (run in examples/;
# TARVEX by an absolute path)
set -u
page=$1 scratch=$2/man-samples
shift 2
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
# sample NAME TEXT: writes to $scratch/NAME the lines of the literal block
# that comes first after the line that begins with TEXT, with the manual's
# escape for a backslash undone; any other escape would need reading first.
sample() {
  awk -v text="$2" 'index($0, text) == 1 && !seen { seen = 1; next }
    seen == 1 && /^\.Bd -literal/ { seen = 2; next }
    seen == 2 && /^\.Ed$/ { exit }
    seen == 2 { print }' "$page" > "$scratch/$1.roff"
  [ -s "$scratch/$1.roff" ] || { echo "$page: no literal block after '$2'"; exit 1; }
  if grep -n '\\[^e]' "$scratch/$1.roff"; then echo "$page: an escape above, in a sample"; exit 1; fi
  sed 's/\\e/\\/g' "$scratch/$1.roff" > "$scratch/$1"
}
sample prologue "For the default settings the prologue reads:"
sample heading "is in force, each file then gets a heading:"
sample refused "For example, with the document appended to one of the inputs:"
sample greet.c "holding"
sample greet.out "becomes, after the prologue and the heading,"
status=0
# compare WANTED GOT WHAT: the two files are the same, or the difference is shown.
compare() {
  cmp -s "$1" "$2" || { echo "$3: the manual (left) differs from tarvex (right)"; diff "$1" "$2"; status=1; }
}
{ cat "$scratch/prologue" && echo && cat "$scratch/heading"; } > "$scratch/opening"
"$@" wordfreq.c > "$scratch/wordfreq.kesra" || { echo "tarvex wordfreq.c: status $?"; exit 1; }
head -n "$(wc -l < "$scratch/opening")" "$scratch/wordfreq.kesra" > "$scratch/wordfreq.opening"
compare "$scratch/opening" "$scratch/wordfreq.opening" "the prologue and the heading"
# The refused command line, run on copies of the examples, with the
# manual's "tarvex" the one under test.
mkdir "$scratch/refused.dir" && cp greet.c wordfreq.c "$scratch/refused.dir" || exit 1
command=$(sed -n '1s/^\$ tarvex //p' "$scratch/refused")
sed 1d "$scratch/refused" > "$scratch/refused.report"
(cd "$scratch/refused.dir" && eval "\"\$@\" $command") 2> "$scratch/refused.err"
[ $? = 1 ] || { echo "$command: status other than 1"; status=1; }
compare "$scratch/refused.report" "$scratch/refused.err" "the report of '$command'"
compare wordfreq.c "$scratch/refused.dir/wordfreq.c" "wordfreq.c after '$command'"
compare "$scratch/greet.c" greet.c "greet.c"
"$@" greet.c > "$scratch/greet.kesra" || { echo "tarvex greet.c: status $?"; exit 1; }
sed '1,/^@DP$/d' "$scratch/greet.kesra" > "$scratch/greet.body"
compare "$scratch/greet.out" "$scratch/greet.body" "greet.c's document"
exit $status
