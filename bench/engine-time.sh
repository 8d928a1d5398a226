#!/usr/bin/env bash
# Each engine alone, and the scan with every line numbered (-l), without the
# read that `cat` also pays: usage: engine-time.sh [CORPUSDIR] [FILE]
# (RUNS=n sets the run count). An engine this build or processor lacks is
# named as such and skipped.
set -euo pipefail

. "$(dirname "$0")/lib.sh"
dir=${1:-$root/build/bench}
in=${2:-$dir/corpus-100m.c}
[[ -f $in ]] || { echo "engine-time: missing $in (run bench/make-corpus.sh)" >&2; exit 1; }
cd "$root"
build_release_target engine_time
describe_binary build/release/engine_time
describe_corpus "$in"
for engine in bytes sse2 avx2 neon; do
  if ! build/release/engine_time "$in" 1 "$engine" >/dev/null 2>&1; then
    echo "$engine: not in this build or processor"
    continue
  fi
  printf '%s: ' "$engine"
  build/release/engine_time "$in" "${RUNS:-10}" "$engine" | head -n 1
done
printf 'numbered (-l): '
build/release/engine_time "$in" "${RUNS:-10}" bytes lines | head -n 1
