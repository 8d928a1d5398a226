#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# usage: fuzz/run.sh [seconds-per-target]
# Inputs found along the way collect in build/fuzz/corpus/; the seeds in
# fuzz/corpus/ stay as they are. Findings are written to build/fuzz/ as
# crash-*, leak-*, timeout-* or oom-* files; replay one with
#   build/fuzz/fuzz/<target> <file>
#
# What a run finds, and how soon: each fault below was planted alone and the
# target run on one core from the seeds alone (fuzz/corpus, no grown corpus),
# with libFuzzer's -seed 0 to 2 for the room and the star and once or twice
# for the others; it stopped at its finding after the seconds given, its
# start of ~0.1 s included. A run of the default 60 s finds each of them.
#   scan_fuzz, a vector engine's room before a step made kStep + kLongestHit
#     instead of RoomFor(kStep) (vector_engine.inc, Room): 1 to 6 s
#   scan_fuzz, a star written at the end inside a markup inclusion, before
#     the report (rows.h, FinishAtEnd): 0.2 s
#   scan_fuzz, a line ended there after a line inclusion: 0.2 s
#   flags_fuzz, -t0 taken (the range check made < 0): 0.1 s
#   flags_fuzz, -T50c taken (the range check made <= 50): 0.8 to 3.6 s
#   flags_fuzz, the unit v refused: 0.2 to 0.5 s
#   flags_fuzz, an option taken as the value of the flag before it (the
#     value rule's check of "-" dropped): 0.1 to 0.4 s
#   flags_fuzz, a second -p taken: 0.1 s
#   flags_fuzz, -p varying leaving tabs as spaces: 0.1 s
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
