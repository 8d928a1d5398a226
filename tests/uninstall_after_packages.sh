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

# A stand-in for dpkg-query that says a package owns the paths in the file
# "owned", as written there.
printf '#!/bin/sh\ngrep -qxF -- "$2" "%s"\n' "$work/owned" > "$work/fake/dpkg-query"
chmod +x "$work/fake/dpkg-query"
echo "$prefix/share/man/man1/tarvex.1.gz" > "$work/owned"
PATH=$work/fake:$PATH "$cmake" --build "$build" --target uninstall > "$work/owned.log"
cat "$work/owned.log"
only_under "$prefix" "$work/owned.log"
[ "$(files_left "$prefix")" = "$prefix/share/man/man1/tarvex.1.gz" ]
"$cmake" --build "$build" --target uninstall > "$work/uninstall.log"
cat "$work/uninstall.log"
only_under "$prefix" "$work/uninstall.log"
# The folders the install made go too; the prefix, which was there, stays.
[ -z "$(ls -A "$prefix")" ]
files_left "$work/packages/_CPack_Packages" | sort | cmp - "$work/staged"

# An install under DESTDIR is removed there, not from its prefix, with every
# folder the install made, the DESTDIR itself included; the DESTDIR may be
# relative to where the install runs, and hold spaces or ";". A file named
# by the part before the ";" is not the install's.
> "$work/st age"
for destdir in "$stage" "st age;x"; do
  (cd "$work" && DESTDIR=$destdir "$cmake" --install "$build" --prefix /usr >/dev/null)
  (cd "$work" && [ "$(files_left "$destdir" | wc -l)" = 5 ])
  "$cmake" --build "$build" --target uninstall > "$work/destdir.log"
  [ -z "$(ls -A "$work" | grep -v -e '^fake$' -e '^owned' -e '^prefix$' -e '^packages$' -e '^staged$' \
    -e '\.log$' -e '^st age$')" ]
done
[ -f "$work/st age" ]

# A prefix with a ";" and spaces, relative to where the install runs; a file
# of the user's own in the documentation folder keeps it and the folders
# above it; a dangling link left in place of an installed file goes.
odd="$work/p re;f"
(cd "$work" && "$cmake" --install "$build" --prefix "p re;f" >/dev/null)
echo mine > "$odd/share/doc/tarvex/notes"
ln -sf "$work/nowhere" "$odd/bin/tarvex"
"$cmake" --build "$build" --target uninstall > "$work/odd.log"
[ "$(cd "$odd" && find . | sort | tr '\n' ' ')" = ". ./share ./share/doc ./share/doc/tarvex ./share/doc/tarvex/notes " ]
rm -rf "$odd"

# Nothing is removed through a link: the documentation folder replaced by a
# link to a folder elsewhere keeps that folder's files, and the link.
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
mkdir "$work/elsewhere"
mv "$prefix/share/doc/tarvex"/* "$work/elsewhere"
rmdir "$prefix/share/doc/tarvex"
ln -s "$work/elsewhere" "$prefix/share/doc/tarvex"
"$cmake" --build "$build" --target uninstall > "$work/link.log"
[ "$(ls "$work/elsewhere" | tr '\n' ' ')" = "changelog.gz copyright " ]
[ "$(cd "$prefix" && find . | sort | tr '\n' ' ')" = ". ./share ./share/doc ./share/doc/tarvex " ]
rm -rf "$work/elsewhere" "$prefix"/*

# On a merged-/usr layout, an install with the prefix "/" goes through the
# link /bin; the package guard asks about the path as the system resolves
# it, /usr/bin/tarvex, which the package owns.
root=$work/merged
mkdir -p "$root/usr/bin"
ln -s usr/bin "$root/bin"
DESTDIR=$root "$cmake" --install "$build" --prefix / >/dev/null
echo "$root/usr/bin/tarvex" > "$work/owned"
PATH=$work/fake:$PATH "$cmake" --build "$build" --target uninstall > "$work/merged.log"
[ -f "$root/usr/bin/tarvex" ]
grep -qxF -- "-- Keeping: $root/usr/bin/tarvex (a package owns it)" "$work/merged.log"
rm -rf "$root"

# Install to P, to Q, to P again, uninstall: P is as it was before the first
# install, the folders that install made included, and a file and a folder of
# the user's stay; Q keeps its install until the same is done for Q. After
# that uninstall, a later install to P no longer counts those folders as its
# own: one the user makes again keeps.
# (No package owns these files: the stand-in for dpkg-query says so at once.)
P=$work/P Q=$work/Q
> "$work/owned"
uninstall() { PATH=$work/fake:$PATH "$cmake" --build "$build" --target uninstall >/dev/null; }
mkdir -p "$P/share/info" "$Q"
echo mine > "$P/share/info/notes"
tree() { (cd "$1" && find . | sort | tr '\n' ' '); }
before=$(tree "$P")
for prefix_now in "$P" "$Q" "$P"; do
  "$cmake" --install "$build" --prefix "$prefix_now" >/dev/null
done
uninstall
[ "$(tree "$P")" = "$before" ]
[ "$(files_left "$Q" | wc -l)" = 5 ]
"$cmake" --install "$build" --prefix "$Q" >/dev/null
uninstall
[ -z "$(ls -A "$Q")" ]
mkdir "$P/bin"
"$cmake" --install "$build" --prefix "$P" >/dev/null
uninstall
[ "$(tree "$P")" = ". ./bin $(echo "$before" | sed 's/^\. //')" ]
rm -rf "$P" "$Q"

# A list naming a path that is not absolute is refused before anything goes.
list=$work/list.txt
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
printf '%s\n' "$prefix/bin/tarvex" "share/doc/tarvex/copyright" > "$list"
! "$cmake" -DTARVEX_MANIFEST="$list" -P "$(dirname "$0")/../cmake/uninstall.cmake" > "$work/refused.log" 2>&1
tr -s " \n" "  " < "$work/refused.log" | grep -q "nothing has been removed"
[ -f "$prefix/bin/tarvex" ]
"$cmake" --build "$build" --target uninstall >/dev/null
[ -z "$(ls -A "$prefix")" ]
