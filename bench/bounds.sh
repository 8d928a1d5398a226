#!/usr/bin/env bash
# The conversion of the corpus against the two inputs that bound it
# (gen-bounds.py): the corpus without the bytes whose rows the engine writes
# itself, and that without the newlines of "/* */" comments too; timed by
# scan_time in one sitting, taking the three in turn ROUNDS times (default 3)
# and keeping each one's fastest: usage: bounds.sh [CORPUSDIR] [FILE]
# (RUNS=n sets scan_time's runs per turn, default 10)
set -euo pipefail

. "$(dirname "$0")/lib.sh"
dir=${1:-$root/build/bench}
in=${2:-$dir/corpus-100m.c}
[[ -f $in ]] || { echo "bounds: missing $in (run bench/make-corpus.sh)" >&2; exit 1; }
cd "$root"
build_release_target scan_time
tag=$(basename "$in" .c)
files=("$in")
for kind in no-written no-comment-newlines; do
  out=$dir/$tag.$kind.c
  [[ -f $out && $out -nt $in ]] || python3 "$root/bench/gen-bounds.py" "$kind" "$in" >"$out"
  files+=("$out")
done

describe_binary build/release/scan_time
describe_corpus "$in"
declare -A best
for (( round = 0; round < ${ROUNDS:-3}; round++ )); do
  for f in "${files[@]}"; do
    ms=$(build/release/scan_time "$f" "${RUNS:-10}" | awk -F'fastest ' '/conversion/ { print $2 + 0 }')
    if [[ -z ${best[$f]:-} ]] || awk -v a="$ms" -v b="${best[$f]}" 'BEGIN { exit !(a < b) }'; then
      best[$f]=$ms
    fi
  done
done

echo "conversion, fastest of ${ROUNDS:-3} turns of ${RUNS:-10} runs, against the corpus without its written stops:"
base=${best[${files[1]}]}
for f in "${files[@]}"; do
  printf '  %-48s %8.2f ms  %5.2f x\n' "$(basename "$f")" "${best[$f]}" \
    "$(awk -v a="${best[$f]}" -v b="$base" 'BEGIN { print a / b }')"
done
