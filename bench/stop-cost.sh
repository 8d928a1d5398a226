#!/usr/bin/env bash
# What a stop of the engine costs, and what its place costs: the conversion of
# four inputs that differ only in where the engine stops (gen-stops.py), timed
# by scan-time.sh: usage: stop-cost.sh [OUTDIR]  (RUNS=n sets the run count)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/bench}
mkdir -p "$out"
for kind in none one-per-step two-per-step anywhere; do
  file=$out/stops-$kind.c
  [[ -f $file ]] || python3 "$root/bench/gen-stops.py" "$kind" >"$file"
  RUNS=${RUNS:-15} "$root/bench/scan-time.sh" "$out" "$file" | tail -n 1
done
