#!/usr/bin/env bash
# Where the scanner's engines stop: bytes handed to the rows per KB of input, raw and document mode,
# from a build that counts them (build/hits): usage: hits.sh [CORPUSDIR] [FILE]
set -euo pipefail

. "$(dirname "$0")/lib.sh"
dir=${1:-$root/build/bench}
in=${2:-$dir/corpus-10m.c}
build=$root/build/hits
[[ -f $in ]] || { echo "hits: missing $in (run bench/make-corpus.sh)" >&2; exit 1; }
# The count costs a little in the hot path, so it lives in a build of its own, never in a release.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTARVEX_COUNT_HITS=ON >/dev/null
cmake --build "$build" --target tarvex -j2 >/dev/null
size=$(stat -c %s "$in")

# The totals are the last line tarvex writes to standard error; the lines
# before it split the hits by state and byte.
measure() {
  local mode=$1 log=$build/hits-$1.log
  shift
  "$build/tarvex" "$@" 2>"$log" >/dev/null
  tail -n 1 "$log" | awk -v mode="$mode" -v kb="$(( size / 1024 ))" '
    { printf "  %-9s %7.1f hits per KB (engine stops %d, bytes taken one at a time %d)\n",
      mode, ($2 + $4) / kb, $2, $4 }'
}

# The stops of a raw run by state and byte, every one with a thousandth of
# them or more, the most first, with the states named as scan/states.h names
# them.
breakdown() {
  awk -v kb="$(( size / 1024 ))" '
    FNR == NR {
      if ($0 ~ /^enum class State/) { in_enum = 1; next }
      if (in_enum && $0 ~ /^};/) in_enum = 0
      if (in_enum && match($0, /^ *[A-Z_]+/)) name[++n] = substr($0, RSTART, RLENGTH)
      next
    }
    /^tarvex: state / {
      b = $5 + 0
      shown = b == 9 ? "tab" : b == 10 ? "newline" : b > 32 && b < 127 ? sprintf("%c", b) : "byte " b
      gsub(/ /, "", name[$3 + 0])
      printf "%9.2f %-16s %-8s %6.2f %6.2f\n", ($6 + $11) / kb, name[$3 + 0], shown, $6 / kb, $11 / kb
    }' "$root/scan/states.h" "$build/hits-raw.log" | sort -rn |
    awk 'BEGIN { printf "  %-16s %-8s %9s %9s %9s\n", "state", "byte", "per KB", "engine", "rows" }
      { printf "  %-16s %-8s %9.2f %9.2f %9.2f\n", $2, $3, $1, $4, $5 }'
}

describe_binary "$build/tarvex"
describe_corpus "$in"
measure raw -r -i "$in" -o /dev/null
measure document "$in"
echo "raw mode, the stops left by state and byte (written by the engine itself, or through the rows):"
breakdown
