#!/usr/bin/env bash
# Builds the benchmark inputs and checks them against the checksums recorded
# in bench/corpus.sha256: usage: make-corpus.sh [--big] [--record] [OUTDIR]
# (--record writes the checksums of what it made there instead, after a
# deliberate change of a generator).
set -euo pipefail

. "$(dirname "$0")/lib.sh"
big=0 record=0 pos=()
for a in "$@"; do
  case $a in --big) big=1 ;; --record) record=1 ;; *) pos+=("$a") ;; esac
done
out=${pos[0]:-$root/build/bench}
command -v python3 >/dev/null || { echo "make-corpus: python3 is missing (apt-get install python3)" >&2; exit 1; }
mkdir -p "$out"
size() { stat -c %s "$1"; }

echo "generating corpus-100m.c (bench/gen-corpus.py) ..."
src=$out/corpus-100m.c
python3 "$root/bench/gen-corpus.py" 100000000 "$out/corpus-100m.offsets" >"$src"
# The smaller corpora end where the last header that fits ends.
cut_corpus() {
  head -c "$(awk -v n="$2" '$1 <= n { b = $1 } END { print b + 0 }' "$out/corpus-100m.offsets")" "$src" >"$out/$1"
}
cut_corpus corpus-10m.c 10000000
cut_corpus corpus-1m.c 1000000
echo "generating synthetic.c (bench/gen-synthetic.py) ..."
python3 "$root/bench/gen-synthetic.py" >"$out/synthetic.c"
files=(corpus-100m.c corpus-10m.c corpus-1m.c synthetic.c)

sums=$root/bench/corpus.sha256
if (( record )); then
  (cd "$out" && sha256sum "${files[@]}") >"$sums"
  echo "recorded the checksums in $sums"
fi
# The same bytes on every machine, or a plain word of why not.
differ=0
for f in "${files[@]}"; do
  want=$(awk -v n="$f" '$2 == n { print $1 }' "$sums")
  got=$(sha256sum <"$out/$f" | cut -d ' ' -f 1)
  if [[ $got != "$want" ]]; then
    echo "make-corpus: $f differs from the recorded corpus: sha256 $got, recorded ${want:-nothing} (bench/corpus.sha256)" >&2
    differ=1
  fi
done
if (( differ )); then
  cat >&2 <<MSG
make-corpus: the inputs come from bench/gen-corpus.py and bench/gen-synthetic.py
alone, from a fixed seed, with this machine's $(python3 --version 2>&1). The bytes
differ when a generator has been changed, or when python3's random numbers
differ from those of the python3 that recorded them; figures measured on other
bytes cannot be compared with the documented ones. After a deliberate change
of a generator, record the new checksums: bench/make-corpus.sh --record
MSG
  exit 1
fi

if (( big )); then
  reps=$(( (1000000000 + $(size "$src") - 1) / $(size "$src") ))
  for (( i = 0; i < reps; i++ )); do cat "$src"; done >"$out/corpus-1g.c"
  files+=(corpus-1g.c)
fi

echo "corpus in $out, the recorded bytes:"
for f in "${files[@]}"; do
  printf '  %-14s %12d bytes  %6.1f MB  sha256 %.16s\n' "$f" "$(size "$out/$f")" \
    "$(awk -v b="$(size "$out/$f")" 'BEGIN { print b / 1e6 }')" "$(sha256sum <"$out/$f")"
done
