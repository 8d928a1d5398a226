#!/bin/sh
# Every C file that the README's and the manual's example command lines name
# is in the tree, at its top or in examples/, where those examples run.
# usage: example_files.sh SOURCEDIR
set -u
source=$1
# The README's sh blocks and its lines after a "$ " prompt; the manual's
# example lines, ".Dl $ ...".
commands() {
  awk '/^```sh$/ { sh = 1; next } /^```/ { sh = 0; next } sh || /^\$ /' "$source/README.md"
  sed -n 's/^\.Dl \$ //p' "$source/man/tarvex.1"
}
names=$(commands | sed 's/#.*//' | tr -s ' \t' '\n\n' | grep '\.c$' | sort -u)
[ -n "$names" ] || { echo "no C file found in the examples"; exit 1; }
status=0
for name in $names; do
  if [ -f "$source/$name" ] || [ -f "$source/examples/$name" ]; then
    echo "$name"
  else
    echo "$name: named in an example, not in the tree"
    status=1
  fi
done
exit $status
