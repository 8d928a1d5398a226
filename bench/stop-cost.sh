#!/usr/bin/env bash
# What a stop of the walk costs, and what its place costs: the scan alone on
# four inputs that differ only in where the walk stops (gen-stops.py), from
# the release build: usage: stop-cost.sh [OUTDIR]  (RUNS=n sets the run count)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/bench}
mkdir -p "$out"
cd "$root"
cmake --preset release >/dev/null
cmake --build build/release --target scan_time -j2 >/dev/null
for kind in none one-per-step two-per-step anywhere; do
  file=$out/stops-$kind.c
  [[ -f $file ]] || python3 bench/gen-stops.py "$kind" >"$file"
  build/release/scan_time "$file" "${RUNS:-15}" | tail -n 1
done
