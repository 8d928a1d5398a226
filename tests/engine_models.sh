#!/bin/sh
# The x86-64 build on the processor models that make its dispatch take each
# engine, under qemu-x86_64: the engine taken on each is the one named below,
# and, where the C library runs, tarvex converts there, in both modes, what
# it converts here, with the same reports and exit status. Skipped where
# qemu-x86_64 is missing, and in a sanitizer's build (BUILD_KIND sanitized),
# whose runtime the emulator cannot start; the suite's summary then says that
# the dispatch went unchecked.
# usage: engine_models.sh TARVEX DISPATCHED_ENGINE SOURCE WORK BUILD_KIND
set -u
. "$(dirname "$0")/skip.sh"
tarvex=$1 dispatched=$2 source=$3 work=$4 kind=$5
if [ "$kind" = sanitized ]; then skip "the dispatch to each engine is not checked: a sanitizer's runtime does not start under qemu-x86_64"; fi
if ! command -v qemu-x86_64 >/dev/null; then skip "the dispatch to each engine is not checked: qemu-x86_64 is missing (Debian package qemu-user)"; fi
rm -rf "$work"
mkdir -p "$work"
# C text of every kind over several input blocks, tabs included.
for i in 1 2 3; do cat "$source"/scan/*.h "$source"/scan/*.inc "$source"/tests/scan_*.cpp; done >"$work/big.c"
cp "$source"/examples/*.c "$source"/examples/*.h "$work"
cd "$work" || exit 1
status=0
# Runs tarvex natively and under MODEL with the arguments after MODEL, and
# compares the document (on standard output, and in out.k where an argument
# names it), the reports and the exit status. The emulator's own warnings
# about features it lacks are not the program's.
same_as_native() {
  model=$1
  shift
  rm -f out.k
  "$tarvex" "$@" >native.out 2>native.err
  native=$?
  [ -f out.k ] && cat out.k >>native.out && rm out.k
  qemu-x86_64 -cpu "$model" "$tarvex" "$@" >model.out 2>model.all
  emulated=$?
  [ -f out.k ] && cat out.k >>model.out
  grep -v '^qemu-x86_64: warning: ' model.all >model.err
  if [ "$emulated" != "$native" ] || ! cmp -s native.out model.out || ! cmp -s native.err model.err
  then
    echo "FAIL: on $model, tarvex $* ends with status $emulated (here $native)" \
      "and writes $(wc -c <model.out) bytes and $(wc -c <model.err) of reports" \
      "(here $(wc -c <native.out) and $(wc -c <native.err))"
    status=1
  fi
}
# Each model (with features taken away after a comma), the engine its
# dispatch must take, whether tarvex converts there too, and why. Each
# feature the AVX2 engine asks for (scan/engines.h) is taken away from
# Haswell alone once. The AVX2 engine is built for lzcnt too where the
# compiler is GCC; phenom has it without AVX2. Without BMI1 the C library's
# own AVX2 code dies (cat does too), so there only the dispatch is asked.
models=0
while read -r model engine converts why; do
  models=$((models + 1))
  taken=$(qemu-x86_64 -cpu "$model" "$dispatched" 2>/dev/null)
  if [ "$taken" != "$engine" ]; then
    echo "FAIL: on $model ($why) the dispatch takes $taken, not $engine"
    status=1
  fi
  [ "$converts" = converts ] || continue
  same_as_native "$model" big.c greet.c wordfreq.c main.c util.c util.h bad.c
  same_as_native "$model" -r -t4 -T2.5c -i big.c -o out.k
done <<'MODELS'
Opteron_G1 Sse2 converts SSE2 alone, as the first x86-64 processors
phenom Sse2 converts lzcnt and popcnt, but no AVX2 nor BMI
Haswell Avx2 converts AVX2, BMI1 and BMI2, lzcnt, popcnt
Haswell,-avx2 Sse2 converts Haswell without AVX2
Haswell,-bmi2 Sse2 converts Haswell without BMI2
Haswell,-popcnt Sse2 converts Haswell without popcnt
Haswell,-abm Sse2 converts Haswell without lzcnt
Haswell,-bmi1 Sse2 dispatch Haswell without BMI1
MODELS
[ "$status" = 0 ] && echo "$models models: each takes its engine, and converts as here where it can"
exit "$status"
