#!/usr/bin/env bash
# Peak resident memory in raw mode, 1 MB against 1 GB input, plain and with the lines numbered (-l): usage: memory.sh [TARVEX] [CORPUSDIR]
# (TARVEX defaults to the release build, built when missing)
set -euo pipefail

. "$(dirname "$0")/lib.sh"
tarvex=${1:-$(release_tarvex)}
dir=${2:-$root/build/bench}
[[ -x $tarvex ]] || { echo "memory: no executable tarvex at $tarvex" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "memory: /usr/bin/time is missing (apt-get install time)" >&2; exit 1; }
[[ -f $dir/corpus-1g.c ]] || { echo "memory: missing $dir/corpus-1g.c (run bench/make-corpus.sh --big)" >&2; exit 1; }

# Peak RSS in KiB, as reported by GNU time's %M, of raw mode on $1 with the flags after it.
peak() {
  local in=$1
  shift
  /usr/bin/time -f %M -o "$dir/memory.tmp" "$tarvex" -r -i "$in" -o /dev/null "$@" 2>"$dir/memory.log" ||
    { echo "memory: tarvex failed on $in, see $dir/memory.log" >&2; exit 1; }
  tail -n 1 "$dir/memory.tmp"
  rm -f "$dir/memory.tmp"
}

describe_binary "$tarvex"
describe_corpus "$dir/corpus-1m.c"
for flags in "" -l; do
  small=$(peak "$dir/corpus-1m.c" $flags)
  large=$(peak "$dir/corpus-1g.c" $flags)
  echo "peak RSS, raw mode${flags:+ $flags} (corpus-1g.c is corpus-100m.c repeated):"
  printf '  %-14s %9d KiB\n' corpus-1m.c "$small" corpus-1g.c "$large"
  printf '  %-14s %9d KiB\n' difference "$((large - small))"
done
