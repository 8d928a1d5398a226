#!/bin/sh
# What a release build of release_builds.sh ships: its binary has none of the
# tests' hooks (each function scan/test_hooks.h declares, all of them defined
# in the tests' library TESTLIB), and the binary in the .deb and the .tar.gz
# is that binary stripped as the install strips it, so that what holds for
# the one holds for the other; and the packages hold exactly the files and
# folders that an install lists in installed_files.txt, with the same bytes.
# The install is made from the second build, which no other test installs
# from.
# usage: package_contents.sh OUTDIR SOURCEDIR TESTLIB CMAKE
set -eu
out=$1 source=$2 testlib=$3 cmake=$4
build=$out/second-build/tarvex/build/release
work=$out/contents
rm -rf "$work"
mkdir -p "$work/deb" "$work/tgz"
deb=$(ls "$build"/packages/tarvex_*.deb) tgz=$(ls "$build"/packages/tarvex-*.tar.gz)
dpkg-deb -x "$deb" "$work/deb"
tar -C "$work/tgz" -xzf "$tgz"

# defines SYMBOLS NAME: the nm listing SYMBOLS defines the function NAME.
defines() { grep -qE " [TtWw] $2(\[abi:[a-z0-9]+\])?\(" "$1"; }
nm -C "$build/tarvex" > "$work/release.symbols"
nm -C "$testlib" > "$work/tests.symbols"
defines "$work/release.symbols" ProcessStandAlone || { echo "no symbols in $build/tarvex"; exit 1; }
hooks=$(sed -n 's/^[A-Za-z].* \**\([A-Z][A-Za-z]*\)(.*/\1/p' "$source/scan/test_hooks.h")
[ "$(echo "$hooks" | wc -w)" -ge 10 ] || { echo "scan/test_hooks.h: hooks not found"; exit 1; }
status=0
for hook in $hooks; do
  defines "$work/tests.symbols" "$hook" || { echo "$hook: not in the tests' library"; status=1; }
  if defines "$work/release.symbols" "$hook"; then echo "$hook: in the release binary"; status=1; fi
done
[ $status = 0 ] || exit 1

strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$build/CMakeCache.txt")
cp "$build/tarvex" "$work/tarvex.stripped"
"$strip" "$work/tarvex.stripped"
"$strip" --remove-section=.comment --remove-section=.note "$work/tarvex.stripped"
cmp "$work/tarvex.stripped" "$work/deb/usr/bin/tarvex"
cmp "$work/tarvex.stripped" "$work/tgz/$(basename "$tgz" .tar.gz)/bin/tarvex"

# An install into a fresh root, as the package's: its list, made relative,
# is the .deb's members; each file is the .deb's and the .tar.gz's.
root=$work/root
"$cmake" --install "$build" --strip --prefix "$root/usr" >/dev/null
sed "s|^$root/||; /^\$/d" "$build/installed_files.txt" | sort > "$work/listed"
dpkg-deb --fsys-tarfile "$deb" | tar -tf - | sed 's|^\./||; /^$/d' | sort > "$work/packed"
diff "$work/listed" "$work/packed" || { echo "the .deb (right) holds other paths than the install lists (left)"; exit 1; }
grep -v '/$' "$work/listed" | while read -r path; do
  cmp "$root/$path" "$work/deb/$path"
  cmp "$root/$path" "$work/tgz/$(basename "$tgz" .tar.gz)/${path#usr/}"
done
