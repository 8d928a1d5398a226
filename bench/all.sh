#!/usr/bin/env bash
# Builds tarvex, then runs the whole benchmark with default paths: usage: all.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
[[ -d build/dev ]] || cmake --preset dev
cmake --build --preset dev
bench/make-corpus.sh --big
bench/run.sh --synthetic
bench/scan-time.sh
bench/stop-cost.sh
bench/bounds.sh
bench/callgrind.sh
bench/hits.sh
bench/memory.sh
