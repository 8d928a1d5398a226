#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# usage: fuzz/run.sh [seconds-per-target]
# Inputs found along the way collect in build/fuzz/corpus/; the seeds in
# fuzz/corpus/ stay as they are. Findings are written to build/fuzz/ as
# crash-*, leak-*, timeout-* or oom-* files; replay one with
#   build/fuzz/fuzz/<target> <file>
set -eu
seconds=${1:-60}
cd "$(dirname "$0")/.."
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
status=0
for target in scan_fuzz flags_fuzz; do
  seeds=fuzz/corpus/$target
  work=build/fuzz/corpus/$target
  mkdir -p "$work"
  echo "== $target: ${seconds}s"
  failed=0
  if ! build/fuzz/fuzz/$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix=build/fuzz/ "$work" "$seeds" 2>build/fuzz/$target.log; then
    failed=1
    status=1
  fi
  # The closing lines: executions, and the finding if there was one.
  grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec)|ERROR|SUMMARY|_fuzz:' \
    build/fuzz/$target.log || true
  [ $failed -eq 0 ] || echo "== $target: FAILED (log: build/fuzz/$target.log)" >&2
done
exit $status
