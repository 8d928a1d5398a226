#!/usr/bin/env bash
# What a stop of the engine costs, and what its place costs: the scan
# (scan_time) of four inputs of one size that differ only in where the
# engine stops at a "#" (gen-stops.py), taken in turn ROUNDS times (default
# 5) and each one's fastest kept; for each, the time beyond the input with no
# stop, divided by its stops, in nanoseconds a stop:
# usage: stop-cost.sh [OUTDIR]  (RUNS=n sets scan_time's runs per turn, default 15)
set -euo pipefail

. "$(dirname "$0")/lib.sh"
out=${1:-$root/build/bench}
mkdir -p "$out"
cd "$root"
build_release_target scan_time
describe_binary build/release/scan_time
kinds=(none one-per-step two-per-step anywhere)
declare -A best
for kind in "${kinds[@]}"; do
  file=$out/stops-$kind.c
  [[ -f $file ]] || python3 "$root/bench/gen-stops.py" "$kind" >"$file"
done
for (( round = 0; round < ${ROUNDS:-5}; round++ )); do
  for kind in "${kinds[@]}"; do
    ms=$(build/release/scan_time "$out/stops-$kind.c" "${RUNS:-15}" |
      awk -F'fastest ' '/scan alone/ { print $2 + 0 }')
    if [[ -z ${best[$kind]:-} ]] || awk -v a="$ms" -v b="${best[$kind]}" 'BEGIN { exit !(a < b) }'; then
      best[$kind]=$ms
    fi
  done
done

echo "the scan, fastest of ${ROUNDS:-5} turns of ${RUNS:-15} runs, and what a stop adds to the input with none:"
for kind in "${kinds[@]}"; do
  stops=$(tr -cd '#' <"$out/stops-$kind.c" | wc -c)
  awk -v k="$kind" -v ms="${best[$kind]}" -v floor="${best[none]}" -v n="$stops" 'BEGIN {
    printf "  %-13s %7d stops %8.2f ms", k, n, ms
    if (n > 0) printf "  %5.1f ns a stop", (ms - floor) * 1e6 / n
    printf "\n" }'
done
