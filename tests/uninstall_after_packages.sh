#!/bin/sh
# uninstall removes what the last install from a build folder put in place,
# and nothing else: not the paths that a package build of the same folder
# staged (cpack rewrites install_manifest.txt with them, under /usr, where a
# package manager owns them once the package is installed), nor a file that
# a package owns. In a release build of release_builds.sh: install into a
# fresh prefix, make the packages, uninstall; then the same for an install
# under DESTDIR.
# usage: uninstall_after_packages.sh OUTDIR CMAKE CPACK
set -eu
out=$1 cmake=$2 cpack=$3
build=$out/one/src/build/release
work=$out/uninstall
rm -rf "$work"
prefix=$work/prefix stage=$work/stage
mkdir -p "$prefix" "$work/fake"
# only_under DIR LOG: uninstall removed something, and only under DIR.
only_under() {
  grep -q "Removing: $1/" "$2"
  ! grep "Removing: " "$2" | grep -v "Removing: $1/"
}
files_left() { find "$1" ! -type d; }

"$cmake" --install "$build" --strip --prefix "$prefix" >/dev/null
[ "$(files_left "$prefix" | wc -l)" = 5 ]
(cd "$build" && "$cpack" -B "$work/packages") > "$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; exit 1; }
grep -qx /usr/bin/tarvex "$build/install_manifest.txt"
files_left "$work/packages/_CPack_Packages" | sort > "$work/staged"
[ -s "$work/staged" ]

# A stand-in for dpkg-query that says a package owns the installed manual.
printf '#!/bin/sh\n[ "$2" = "%s" ]\n' "$prefix/share/man/man1/tarvex.1.gz" > "$work/fake/dpkg-query"
chmod +x "$work/fake/dpkg-query"
PATH=$work/fake:$PATH "$cmake" --build "$build" --target uninstall > "$work/owned.log"
cat "$work/owned.log"
only_under "$prefix" "$work/owned.log"
[ "$(files_left "$prefix")" = "$prefix/share/man/man1/tarvex.1.gz" ]
"$cmake" --build "$build" --target uninstall > "$work/uninstall.log"
cat "$work/uninstall.log"
only_under "$prefix" "$work/uninstall.log"
[ -z "$(files_left "$prefix")" ]
[ ! -e "$prefix/share/doc/tarvex" ]
files_left "$work/packages/_CPack_Packages" | sort | cmp - "$work/staged"

# An install under DESTDIR is removed there, not from its prefix.
DESTDIR=$stage "$cmake" --install "$build" --prefix /usr >/dev/null
[ "$(files_left "$stage" | wc -l)" = 5 ]
"$cmake" --build "$build" --target uninstall > "$work/destdir.log"
only_under "$stage/usr" "$work/destdir.log"
[ -z "$(files_left "$stage")" ]
