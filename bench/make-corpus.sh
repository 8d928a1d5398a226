#!/usr/bin/env bash
# Builds the benchmark inputs: usage: make-corpus.sh [--big] [TARVEX] [OUTDIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
big=0 pos=()
for a in "$@"; do
  case $a in --big) big=1 ;; *) pos+=("$a") ;; esac
done
tarvex=${pos[0]:-$root/build/dev/tarvex}
out=${pos[1]:-$root/build/bench}
[[ -x $tarvex ]] || { echo "make-corpus: no executable tarvex at $tarvex" >&2; exit 1; }
mkdir -p "$out"
export TARVEX=$tarvex

accepts() { "$tarvex" -r -i "$1" -o /dev/null 2>/dev/null; }
size() { stat -c %s "$1"; }

# Keep only headers tarvex accepts on their own. Exit status 1 is a rejection;
# anything else is a crash, which is worth seeing.
echo "checking headers under /usr/include ..."
find /usr/include -name '*.h' -type f -print0 |
  xargs -0 -P2 -n64 bash -c '
    for f; do
      "$TARVEX" -r -i "$f" -o /dev/null 2>/dev/null && rc=0 || rc=$?
      if (( rc == 0 )); then printf "%s\n" "$f"
      elif (( rc != 1 )); then echo "warning: tarvex exited $rc on $f" >&2; fi
    done' _ |
  LC_ALL=C sort >"$out/corpus-100m.files"
total=$(find /usr/include -name '*.h' -type f | wc -l)
kept=$(wc -l <"$out/corpus-100m.files")
echo "kept $kept of $total headers"

src=$out/corpus-100m.c
xargs -d '\n' cat <"$out/corpus-100m.files" >"$src"
# Cumulative end offsets of each file, for cutting the smaller corpora at a file boundary.
xargs -d '\n' stat -c %s <"$out/corpus-100m.files" | awk '{ s += $1; print s }' >"$out/corpus-100m.offsets"
accepts "$src" || { echo "make-corpus: tarvex rejects the concatenated corpus $src" >&2; exit 1; }

# Cut to N bytes; if tarvex rejects the cut, back off to the last newline, then to a file boundary.
cut_corpus() {
  local dst=$out/$1 n=$2 how=exact
  head -c "$n" "$src" >"$dst"
  if ! accepts "$dst"; then
    how="last newline"
    head -c "$n" "$src" | head -n -1 >"$dst"
  fi
  if ! accepts "$dst"; then
    how="file boundary"
    head -c "$(awk -v n="$n" '$1 <= n { b = $1 } END { print b + 0 }' "$out/corpus-100m.offsets")" "$src" >"$dst"
  fi
  accepts "$dst" || { echo "make-corpus: tarvex rejects $dst" >&2; exit 1; }
  echo "$1: cut at $how"
}
cut_corpus corpus-10m.c 10000000
cut_corpus corpus-1m.c 1000000

python3 "$root/bench/gen-synthetic.py" >"$out/synthetic.c"
! grep -q @ "$out/synthetic.c" || { echo "make-corpus: synthetic.c contains @" >&2; exit 1; }
accepts "$out/synthetic.c" || { echo "make-corpus: tarvex rejects synthetic.c" >&2; exit 1; }

files=(corpus-100m.c corpus-10m.c corpus-1m.c synthetic.c)
if (( big )); then
  reps=$(( (1000000000 + $(size "$src") - 1) / $(size "$src") ))
  for (( i = 0; i < reps; i++ )); do cat "$src"; done >"$out/corpus-1g.c"
  accepts "$out/corpus-1g.c" || { echo "make-corpus: tarvex rejects corpus-1g.c" >&2; exit 1; }
  files+=(corpus-1g.c)
fi

echo "corpus in $out:"
for f in "${files[@]}"; do
  printf '  %-14s %12d bytes  %6.1f MB  sha256 %.16s\n' "$f" "$(size "$out/$f")" \
    "$(awk -v b="$(size "$out/$f")" 'BEGIN { print b / 1e6 }')" "$(sha256sum <"$out/$f")"
done
