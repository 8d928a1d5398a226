#!/usr/bin/env bash
# The scan alone, without the read that `cat` also pays, from the release
# build: usage: scan-time.sh [CORPUSDIR] [FILE]  (RUNS=n sets the run count)
set -euo pipefail

. "$(dirname "$0")/lib.sh"
dir=${1:-$root/build/bench}
in=${2:-$dir/corpus-100m.c}
[[ -f $in ]] || { echo "scan-time: missing $in (run bench/make-corpus.sh)" >&2; exit 1; }
cd "$root"
build_release_target scan_time
describe_binary build/release/scan_time
describe_corpus "$in"
build/release/scan_time "$in" "${RUNS:-10}"
