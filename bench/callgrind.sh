#!/usr/bin/env bash
# Instructions per input byte under callgrind, raw and document mode: usage: callgrind.sh [TARVEX] [CORPUSDIR] [FILE]
# (TARVEX defaults to the release build, built when missing)
set -euo pipefail

. "$(dirname "$0")/lib.sh"
tarvex=${1:-$(release_tarvex)}
dir=${2:-$root/build/bench}
in=${3:-$dir/corpus-10m.c}
[[ -x $tarvex ]] || { echo "callgrind: no executable tarvex at $tarvex" >&2; exit 1; }
[[ -f $in ]] || { echo "callgrind: missing $in (run bench/make-corpus.sh)" >&2; exit 1; }
size=$(stat -c %s "$in") tag=$(basename "$in" .c)

# Total Ir is the "summary:" line of the callgrind output file.
measure() {
  local mode=$1 outfile=$dir/callgrind.$1.$tag.out
  shift
  valgrind --tool=callgrind --callgrind-out-file="$outfile" "$@" >/dev/null 2>"$dir/callgrind.$mode.$tag.log" ||
    { echo "callgrind: $mode run failed, see $dir/callgrind.$mode.$tag.log" >&2; exit 1; }
  awk -v mode="$mode" -v size="$size" '/^summary:/ { ir = $2 }
    END { printf "  %-9s %15d Ir  %7.2f Ir/byte\n", mode, ir, ir / size }' "$outfile"
}

describe_binary "$tarvex"
describe_corpus "$in"
measure raw "$tarvex" -r -i "$in" -o /dev/null
measure document "$tarvex" "$in"
echo "profiles: $dir/callgrind.{raw,document}.$tag.out (callgrind_annotate FILE)"
