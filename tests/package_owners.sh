#!/bin/sh
# Every archive of the two release builds of release_builds.sh records owner
# and group 0 (root) for each member, by number: the .deb's own members, the
# control and data archives inside it, and the .tar.gz, which records no
# names either (the .deb's archives name root, as Debian's own do); and each
# member once, the .tar.gz the same members as the .deb's data. Skipped
# after the check when both builds were made by one owner (release_builds.sh
# runs the second as another owner only when run as root).
# usage: package_owners.sh OUTDIR
set -u
out=$1
. "$(dirname "$0")/skip.sh"
status=0
# not_root WHAT: every line of a verbose listing shows the owner and group
# "0/0"; tar shows a name where the archive records one, so a listing
# without --numeric-owner shows that there is none.
not_root() {
  awk -v what="$1" '$2 != "0/0" { print what ": " $0; bad = 1 } END { exit bad }'
}
# once WHAT: no member name comes twice in a listing of names.
once() {
  sort | uniq -d | awk -v what="$1" '{ print what ": twice: " $0; bad = 1 } END { exit bad }'
}
# members SED: the names of a tar archive's members, without the leading
# "./", changed by SED, empty ones left out.
members() { tar -tf - | sed "s|^\./||; $1; /^\$/d" | sort; }
for build in one/src second-build/tarvex; do
  packages=$out/$build/build/release/packages
  tgz=$(ls "$packages"/tarvex-*.tar.gz) && deb=$(ls "$packages"/tarvex_*.deb) || exit 1
  ar tv "$deb" | not_root "$deb" || status=1
  ar t "$deb" | once "$deb" || status=1
  dpkg-deb --ctrl-tarfile "$deb" | tar --numeric-owner -tvf - | not_root "$deb control" || status=1
  dpkg-deb --ctrl-tarfile "$deb" | tar -tf - | once "$deb control" || status=1
  dpkg-deb --fsys-tarfile "$deb" | tar --numeric-owner -tvf - | not_root "$deb data" || status=1
  dpkg-deb --fsys-tarfile "$deb" | tar -tf - | once "$deb data" || status=1
  tar -tvzf "$tgz" | not_root "$tgz" || status=1
  tar -tzf "$tgz" | once "$tgz" || status=1
  # The .tar.gz holds what the .deb holds under /usr, in a folder of its own name.
  top=$(basename "$tgz" .tar.gz)
  gzip -dc "$tgz" | members "s|^$top/||" > "$out/tgz.members"
  dpkg-deb --fsys-tarfile "$deb" | members 's|^usr/||' | cmp -s - "$out/tgz.members" \
    || { echo "$tgz: not the members of $deb"; status=1; }
done
cat "$out/owners"
[ $status = 0 ] || exit 1
[ "$(cut -d ' ' -f 2 "$out/owners" | sort -u | wc -l)" = 2 ] || skip "one owner made both builds \
(release_builds makes the second as another only as root, with setpriv, where that owner \
reaches the build folder or a mount namespace can be made)"
