#!/bin/sh
# The two release builds of release_builds.sh, in different folders at
# different times, under different umasks, gave bit-identical binaries and
# packages, and neither folder name is in the binary. The build folders'
# modes show that two umasks made them: under one, a mode that follows the
# umask would make the same packages twice and pass unseen.
# usage: package_reproducible.sh OUTDIR
set -u
out=$1
modes=$(for build in one/src second-build/tarvex; do
  stat -c %a "$out/$build/build/release" || echo missing; done | sort -u | wc -l)
[ "$modes" = 2 ] || { echo "the two build folders have one mode: one umask made both builds"; exit 1; }
for build in one/src second-build/tarvex; do
  (cd "$out/$build/build/release" &&
    sha256sum tarvex packages/tarvex_*.deb packages/tarvex-*.tar.gz) > "$out/$build.sha256" || exit 1
done
cat "$out/one/src.sha256"
diff "$out/one/src.sha256" "$out/second-build/tarvex.sha256" || exit 1
if grep -l -e one/src -e second-build/tarvex \
    "$out/one/src/build/release/tarvex" "$out/second-build/tarvex/build/release/tarvex"; then
  echo "a build folder is named in the binary above"; exit 1
fi
