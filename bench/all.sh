#!/usr/bin/env bash
# Builds the release build of tarvex, then runs the whole benchmark on it with
# default paths: usage: all.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release
bench/make-corpus.sh --big
bench/run.sh --synthetic
bench/scan-time.sh
bench/engine-time.sh
bench/stop-cost.sh
bench/bounds.sh
bench/callgrind.sh
bench/hits.sh
bench/memory.sh
