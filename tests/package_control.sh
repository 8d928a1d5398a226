#!/bin/sh
# What the .deb of each release build of release_builds.sh says of itself:
# its control fields, those and no others, each with the value the package
# means to give (the summary is the manual's, the completion it ships asks
# for bash-completion, the binary needs the C library alone); and the mode
# of every member, the same whatever the umask of the build: 0644 for the
# .deb's own members and for every file, 0755 for the binary and every
# folder, in the .deb's two archives and in the .tar.gz.
# usage: package_control.sh OUTDIR SOURCEDIR VERSION
set -u
out=$1 source=$2 version=$3
status=0
# field DEB NAME: the value of the field NAME in the control file of DEB,
# its first line for a field of many.
field() { dpkg-deb -f "$1" "$2" | head -n 1; }
# is DEB NAME VALUE: the field has that value.
is() {
  [ "$(field "$1" "$2")" = "$3" ] || { echo "$1: $2: '$(field "$1" "$2")', wanted '$3'"; status=1; }
}
# like DEB NAME PATTERN: the field's value matches the extended PATTERN.
like() {
  field "$1" "$2" | grep -qxE "$3" || { echo "$1: $2: '$(field "$1" "$2")', wanted /$3/"; status=1; }
}
# modes WHAT: each line of a verbose tar listing on the input shows the mode
# its path asks for.
modes() {
  awk -v what="$1" '{ path = $NF; sub(/^\.\//, "", path)
      want = path ~ /\/$/ ? "drwxr-xr-x" : path ~ /(^|\/)bin\/tarvex$/ ? "-rwxr-xr-x" : "-rw-r--r--"
      if ($1 != want) { print what ": " path ": " $1 ", wanted " want; bad = 1 } }
    END { exit bad }'
}
summary=$(sed -n 's/^\.Nd //p' "$source/man/tarvex.1")
for build in one/src second-build/tarvex; do
  packages=$out/$build/build/release/packages
  tgz=$(ls "$packages"/tarvex-*.tar.gz) && deb=$(ls "$packages"/tarvex_*.deb) || exit 1
  names=$(dpkg-deb -f "$deb" | sed -n 's/^\([A-Za-z-]*\):.*/\1/p' | paste -sd ' ')
  wanted="Architecture Depends Description Maintainer Package Priority Section Suggests Version Installed-Size"
  [ "$names" = "$wanted" ] || { echo "$deb: fields '$names', wanted '$wanted'"; status=1; }
  is "$deb" Package tarvex
  is "$deb" Version "$version"
  is "$deb" Architecture "$(dpkg --print-architecture)"
  is "$deb" Section text
  is "$deb" Priority optional
  is "$deb" Suggests bash-completion
  is "$deb" Description "$summary"
  like "$deb" Depends 'libc6 \(>= [0-9][0-9.]*\)'
  like "$deb" Maintainer '[^<>]+ <[^<>@ ]+@[^<>@ ]+>'
  like "$deb" Installed-Size '[1-9][0-9]*'
  [ "$(dpkg-deb -f "$deb" Description | sed 1d | grep -c '^ [^ ]')" -gt 1 ] \
    || { echo "$deb: no long description"; status=1; }
  ar tv "$deb" | awk -v deb="$deb" '$1 != "rw-r--r--" { print deb ": " $NF ": " $1 ", wanted rw-r--r--"; bad = 1 }
    END { exit bad }' || status=1
  dpkg-deb --ctrl-tarfile "$deb" | tar -tvf - | grep -v ' \./$' | modes "$deb control" || status=1
  dpkg-deb --fsys-tarfile "$deb" | tar -tvf - | grep -v ' \./$' | modes "$deb data" || status=1
  tar -tvzf "$tgz" | modes "$tgz" || status=1
done
exit $status
