#!/bin/sh
# The two release builds of release_builds.sh, in different folders at
# different times, gave bit-identical binaries and packages, and neither
# folder name is in the binary.
# usage: package_reproducible.sh OUTDIR
set -u
out=$1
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
