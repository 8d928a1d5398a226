#!/bin/sh
# Every archive of the two release builds of release_builds.sh records owner
# and group 0 (root) for each member, by number: the .deb's own members, the
# control and data archives inside it, and the .tar.gz. Skipped after the
# check when both builds were made by one owner (release_builds.sh runs the
# second as another owner only when run as root).
# usage: package_owners.sh OUTDIR
set -u
out=$1
status=0
# not_root WHAT: every line of a verbose listing (ar tv, tar tv) shows the
# owner and group "0/0", or for tar by name "root/root".
not_root() {
  awk -v what="$1" '$2 != "0/0" && $2 != "root/root" { print what ": " $0; bad = 1 } END { exit bad }'
}
for build in one/src second-build/tarvex; do
  packages=$out/$build/build/release/packages
  tgz=$(ls "$packages"/tarvex-*.tar.gz) && deb=$(ls "$packages"/tarvex_*.deb) || exit 1
  ar tv "$deb" | not_root "$deb" || status=1
  dpkg-deb --ctrl-tarfile "$deb" | tar --numeric-owner -tvf - | not_root "$deb control" || status=1
  dpkg-deb --fsys-tarfile "$deb" | tar --numeric-owner -tvf - | not_root "$deb data" || status=1
  tar --numeric-owner -tvzf "$tgz" | not_root "$tgz" || status=1
  tar -tvzf "$tgz" | not_root "$tgz" || status=1
done
cat "$out/owners"
[ $status = 0 ] || exit 1
[ "$(cut -d ' ' -f 2 "$out/owners" | sort -u | wc -l)" = 2 ] || { echo "one owner made both builds"; exit 77; }
