#!/bin/sh
# Builds the packages twice with the release preset, from two copies of the
# source tree in two different folders, made at two different times and
# under two different umasks, so that a mode that follows the umask shows as
# a difference; the package_* tests look at the results.
# The copies are bare trees, as a source tarball unpacks, without .git, and
# SOURCE_DATE_EPOCH is unset: the packages must take their date from the
# sources alone. Run as root, the second build is made by another owner, a
# user id that no account has, on a copy that it owns (the file "owners"
# says who made each): the packages must not record who made them.
# Everything stays in OUTDIR, so that removing the build folder removes it.
# usage: release_builds.sh SOURCEDIR OUTDIR
set -eu
source=$1 out=$2
# A build folder of an earlier version of this test may link to a copy in /tmp.
if [ -L "$out/second-build" ]; then rm -rf "$(dirname "$(readlink "$out/second-build")")"; fi
rm -rf "$out"
mkdir -p "$out"
unset SOURCE_DATE_EPOCH
other=
as="setpriv --reuid=4242 --regid=4242 --clear-groups"
reaches() { $as sh -c 'cd "$1"' sh "$1" 2>/dev/null; }
# Where the other owner cannot reach OUTDIR (under /root, say), its build
# runs in a mount namespace of its own, on a private /tmp that shows it its
# copy in OUTDIR; both go with the build.
private_tmp() {
  unshare -m sh -c 'mount -t tmpfs tarvex /tmp && mkdir /tmp/build && mount --bind "$1" /tmp/build &&
    cd /tmp/build && shift && exec "$@"' sh "$@"
}
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  if reaches "$out" || private_tmp "$out" true 2>/dev/null; then other=4242; fi
fi
# release_build DIR [OTHER]: the release build of the copy in DIR, by the
# other owner if OTHER is given.
release_build() {
  if [ -z "${2-}" ]; then
    (cd "$1" && cmake --workflow --preset release)
  elif reaches "$1"; then
    (cd "$1" && $as env HOME="$1" cmake --workflow --preset release)
  else
    private_tmp "$1" $as env HOME=/tmp/build cmake --workflow --preset release
  fi
}
for build in one/src:022 second-build/tarvex:077; do
  dir=$out/${build%:*}
  umask "${build#*:}"
  mkdir -p "$dir"
  # The working tree as it is (deleted files left out, build folder aside);
  # files get the time of the copy.
  if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source" ls-files -z --cached --others --exclude-standard \
      | tar -C "$source" --null -T - --ignore-failed-read -cf - 2>/dev/null \
      | tar -C "$dir" -m -xf -
  else
    tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$dir" -m -xf -
  fi
  by= maker=$(id -u)
  if [ -n "$other" ] && [ "$build" != "${build#second}" ]; then
    chown -R "$other:$other" "$out/${build%%/*}"
    by=$other maker=$other
  fi
  release_build "$dir" $by > "$dir.log" 2>&1 \
    || { cat "$dir.log"; exit 1; }
  # Who made the build is who owns what it wrote.
  made=$(stat -c %u "$dir/build/release/CMakeCache.txt")
  [ "$made" = "$maker" ] || { echo "$dir: built by user $made, not by user $maker"; exit 1; }
  echo "${build%:*} $(stat -c %u:%g "$dir/build/release/CMakeCache.txt")" >> "$out/owners"
  sleep 1
done
