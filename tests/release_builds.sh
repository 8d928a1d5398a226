#!/bin/sh
# Builds the packages twice with the release preset, from two copies of the
# source tree in two different folders, made at two different times and
# under two different umasks; the tests package_reproducible and package_lint
# look at the results.
# The copies are bare trees, as a source tarball unpacks, without .git, and
# SOURCE_DATE_EPOCH is unset: the packages must take their date from the
# sources alone. Run as root, the second build is made by another owner, a
# user id that no account has, on a copy that it owns (the file "owners"
# says who made each): the packages must not record who made them.
# usage: release_builds.sh SOURCEDIR OUTDIR
set -eu
source=$1 out=$2
if [ -L "$out/second-build" ]; then rm -rf "$(dirname "$(readlink "$out/second-build")")"; fi
rm -rf "$out"
mkdir -p "$out"
unset SOURCE_DATE_EPOCH
other=
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  other=4242
  # Where the other owner cannot reach OUTDIR (under /root, say), its copy
  # goes to a folder of /tmp, reached through a link.
  if ! setpriv --reuid=$other --regid=$other --clear-groups test -x "$out"; then
    away=$(mktemp -d /tmp/tarvex-release.XXXXXX)
    chmod 755 "$away"
    mkdir "$away/second-build"
    ln -s "$away/second-build" "$out/second-build"
  fi
fi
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
  as=
  if [ -n "$other" ] && [ "$build" != "${build#second}" ]; then
    chown -RH "$other:$other" "$out/${build%%/*}"
    as="setpriv --reuid=$other --regid=$other --clear-groups env HOME=$dir"
  fi
  echo "${build%:*} $(stat -c %u:%g "$dir")" >> "$out/owners"
  (cd "$dir" && $as cmake --workflow --preset release) > "$dir.log" 2>&1 \
    || { cat "$dir.log"; exit 1; }
  sleep 1
done
