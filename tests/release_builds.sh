#!/bin/sh
# Builds the packages twice with the release preset, from two copies of the
# source tree in two different folders, made at two different times and
# under two different umasks; the tests package_reproducible and package_lint
# look at the results.
# Where git is at hand each copy is a repository of its own with one commit,
# dated as the last commit of the source, so that the packages take their
# time stamp from it as they do in a clone; elsewhere SOURCE_DATE_EPOCH is
# fixed.
# usage: release_builds.sh SOURCEDIR OUTDIR
set -eu
source=$1 out=$2
rm -rf "$out"
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  epoch=$(git -C "$source" log -1 --format=%ct)
  unset SOURCE_DATE_EPOCH
else
  epoch= SOURCE_DATE_EPOCH=1796083200
  export SOURCE_DATE_EPOCH
fi
for build in one/src:022 second-build/tarvex:077; do
  dir=$out/${build%:*}
  umask "${build#*:}"
  mkdir -p "$dir"
  # The working tree as it is (deleted files left out, build folder aside);
  # files get the time of the copy.
  if [ -n "$epoch" ]; then
    git -C "$source" ls-files -z --cached --others --exclude-standard \
      | tar -C "$source" --null -T - --ignore-failed-read -cf - 2>/dev/null \
      | tar -C "$dir" -m -xf -
    git -C "$dir" init -q
    git -C "$dir" add -A
    GIT_AUTHOR_DATE="@$epoch" GIT_COMMITTER_DATE="@$epoch" \
      git -C "$dir" -c user.name=tarvex -c user.email=tarvex@localhost \
      commit -q -m "release build check"
  else
    tar -C "$source" --exclude=./build -cf - . | tar -C "$dir" -m -xf -
  fi
  (cd "$dir" && cmake --workflow --preset release) > "$dir.log" 2>&1 \
    || { cat "$dir.log"; exit 1; }
  sleep 1
done
