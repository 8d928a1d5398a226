#!/usr/bin/env bash
# Where the scanner's walks stop: bytes handed to the rows per KB of input, raw and document mode,
# from a build that counts them (build/hits): usage: hits.sh [CORPUSDIR] [FILE]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build/bench}
in=${2:-$dir/corpus-10m.c}
build=$root/build/hits
[[ -f $in ]] || { echo "hits: missing $in (run bench/make-corpus.sh)" >&2; exit 1; }
# The count costs a little in the hot path, so it lives in a build of its own, never in a release.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTARVEX_COUNT_HITS=ON >/dev/null
cmake --build "$build" --target tarvex -j2 >/dev/null
size=$(stat -c %s "$in")

# The counts are the last line tarvex writes to standard error.
measure() {
  local mode=$1
  shift
  "$build/tarvex" "$@" 2>&1 >/dev/null | tail -n 1 | awk -v mode="$mode" -v kb="$(( size / 1024 ))" '
    { printf "  %-9s %7.1f hits per KB (walk stops %d, bytes taken one at a time %d)\n",
      mode, ($2 + $4) / kb, $2, $4 }'
}

echo "$in ($size bytes):"
measure raw -r -i "$in" -o /dev/null
measure document "$in"
