#!/usr/bin/env bash
# Throughput of tarvex against cat: usage: run.sh [--synthetic] [TARVEX] [CORPUSDIR]  (RUNS=n sets the run count)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
synthetic=0 pos=()
for a in "$@"; do
  case $a in --synthetic) synthetic=1 ;; *) pos+=("$a") ;; esac
done
tarvex=${pos[0]:-$root/build/dev/tarvex}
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
    -n 'document > file' "$t $f > $o"
  rm -f "$dir/run-output.tmp"
  # Each tarvex case is compared with the cat that writes to the same kind of target.
  python3 - "$dir/run-$tag.json" "$(stat -c %s "$in")" "$in" <<'EOF'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
size = int(sys.argv[2])
print(f"\n{sys.argv[3]} ({size / 1e6:.1f} MB), mean of runs:")
print(f"  {'case':<22}{'seconds':>9}{'MB/s':>10}{'time vs cat':>13}")
for i, r in enumerate(results):
    cat = results[i % 2]["mean"]
    print(f"  {r['command']:<22}{r['mean']:>9.3f}{size / 1e6 / r['mean']:>10.1f}{r['mean'] / cat:>12.1f}x")
EOF
}

bench "$dir/corpus-100m.c" corpus-100m
if (( synthetic )); then bench "$dir/synthetic.c" synthetic; fi
echo "markdown tables: $dir/run-*.md"
