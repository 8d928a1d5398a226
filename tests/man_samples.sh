#!/bin/sh
# The manual's samples are what tarvex writes: the prologue for the default
# settings, followed by an empty line, then the heading of wordfreq.c; each
# session it shows, a block of one "$ tarvex" command line and what it
# prints, run on copies of the examples, whose files stay as they were; and
# the greet.c of its EXAMPLES, which is examples/greet.c, and what follows
# the prologue and the heading in its document.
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
# The sessions, each in a file of its own, with the manual's "tarvex" the
# one under test.
awk -v dir="$scratch" '/^\.Bd -literal/ { n = 0; next }
  /^\.Ed$/ { if (n > 1 && session) { count++; printf "%s", text > (dir "/session." count) }
    n = 0; session = 0; next }
  { n++; if (n == 1) { session = /^\$ tarvex /; text = "" } else if (/^\$ /) session = 0
    text = text $0 "\n" }' "$page"
[ -e "$scratch/session.1" ] || { echo "$page: no session shown"; exit 1; }
for session in "$scratch"/session.*; do
  command=$(sed -n '1s/^\$ tarvex //p' "$session")
  sed 1d "$session" | sed 's/\\e/\\/g' > "$session.printed"
  rm -rf "$session.dir" && mkdir "$session.dir" && cp ./*.c ./*.h "$session.dir" || exit 1
  (cd "$session.dir" && eval "\"\$@\" $command") > "$session.got" 2>&1
  compare "$session.printed" "$session.got" "what '$command' prints"
  for file in ./*.c ./*.h; do
    cmp -s "$file" "$session.dir/$file" || { echo "$file: changed by '$command'"; status=1; }
  done
done
compare "$scratch/greet.c" greet.c "greet.c"
"$@" greet.c > "$scratch/greet.kesra" || { echo "tarvex greet.c: status $?"; exit 1; }
sed '1,/^@DP$/d' "$scratch/greet.kesra" > "$scratch/greet.body"
compare "$scratch/greet.out" "$scratch/greet.body" "greet.c's document"
exit $status
