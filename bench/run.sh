#!/usr/bin/env bash
# Throughput of tarvex against cat, and of the numbered run (-l) against the plain one, in one sitting: usage: run.sh [--synthetic] [TARVEX] [CORPUSDIR]
# (RUNS=n sets the run count). TARVEX defaults to the release build, built when missing.
# Ends with the summary as a markdown table, naming the machine, the binary and the corpus.
set -euo pipefail

. "$(dirname "$0")/lib.sh"
synthetic=0 pos=()
for a in "$@"; do
  case $a in --synthetic) synthetic=1 ;; *) pos+=("$a") ;; esac
done
tarvex=${pos[0]:-$(release_tarvex)}
dir=${pos[1]:-$root/build/bench}
[[ -x $tarvex ]] || { echo "run: no executable tarvex at $tarvex" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "run: hyperfine is missing (apt-get install hyperfine)" >&2; exit 1; }

bench() {
  local in=$1 tag=$2 t f o
  [[ -f $in ]] || { echo "run: missing $in (run bench/make-corpus.sh)" >&2; exit 1; }
  t=$(printf %q "$tarvex") f=$(printf %q "$in") o=$(printf %q "$dir/run-output.tmp")
  hyperfine --warmup 1 --runs "${RUNS:-10}" \
    --export-json "$dir/run-$tag.json" --export-markdown "$dir/run-$tag.md" \
    -n 'cat > /dev/null' "cat $f > /dev/null" \
    -n 'cat > file' "cat $f > $o" \
    -n 'raw > /dev/null' "$t -r -i $f -o /dev/null" \
    -n 'raw > file' "$t -r -i $f -o $o" \
    -n 'document > /dev/null' "$t $f > /dev/null" \
    -n 'document > file' "$t $f > $o" \
    -n 'document -l > /dev/null' "$t -l $f > /dev/null" \
    -n 'document -l > file' "$t -l $f > $o"
  rm -f "$dir/run-output.tmp"
  # Each tarvex case is compared with the cat that writes to the same kind of target.
  {
    echo "On $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1), $(nproc) cores," \
      "$(. /etc/os-release && echo "$PRETTY_NAME"), $(date -u +%F):"
    describe_binary "$tarvex"
    describe_corpus "$in"
    echo
    python3 - "$dir/run-$tag.json" "$(stat -c %s "$in")" "${RUNS:-10}" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
size = int(sys.argv[2])
cases = ["`tarvex -r -i F -o /dev/null`", "`tarvex -r -i F -o file`",
         "`tarvex F > /dev/null` (document mode)", "`tarvex F > file` (document mode)",
         "`tarvex -l F > /dev/null` (lines numbered)", "`tarvex -l F > file` (lines numbered)"]
targets = ["`cat F > /dev/null`", "`cat F > file`"]
print(f"| case (`run.sh`, {sys.argv[3]} runs, means) | ms | MB/s | time against the same `cat` |")
print("| --- | --- | --- | --- |")
for i, r in enumerate(results):
    cat = results[i % 2]["mean"]
    name = targets[i] if i < 2 else cases[i - 2]
    ratio = "" if i < 2 else f"{r['mean'] / cat:.1f} x {targets[i % 2]}"
    print(f"| {name} | {r['mean'] * 1e3:.0f} | {size / 1e6 / r['mean']:,.0f} | {ratio} |")
# The numbered runs against the same runs without -l.
print()
print(f"-l against the same run without it: {results[6]['mean'] / results[4]['mean']:.2f} x to /dev/null,"
      f" {results[7]['mean'] / results[5]['mean']:.2f} x to a file")
PY
  } | tee "$dir/run-$tag.summary.md"
}

bench "$dir/corpus-100m.c" corpus-100m
if (( synthetic )); then bench "$dir/synthetic.c" synthetic; fi
echo "summaries: $dir/run-*.summary.md, hyperfine's tables: $dir/run-*.md"
