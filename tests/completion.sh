#!/bin/bash
# What the completion offers for a value and for a file argument: the three
# print styles after -p, file names after -i, -o and -e, nothing after the
# flags whose value is free text, nothing for a flag the program refuses at
# that place, nor for a file argument in raw mode; the flags it offers at
# each place are checked against the program by FlagListTest.
# The file names come from a folder of its own, made afresh, so that no file
# a user's run leaves in the tree can change what is offered.
# usage: completion.sh COMPLETIONFILE FIXTUREDIR
. "$1" || exit 1
rm -rf "$2" && mkdir -p "$2" && cd "$2" || exit 1
touch wordfreq.c wordfreq.kesra
status=0
# Outside a completion bash refuses compopt: keep what it was asked instead.
compopt() { local IFS=' '; options+=" $*"; }
# expect WANTED WORD...: completing the last WORD offers WANTED, in any order.
expect() {
  local wanted=$1 got
  shift
  COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMPREPLY=() options=
  _tarvex
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ')
  [ "$got" = "$wanted" ] || { echo "$*: offered '$got', wanted '$wanted'"; status=1; }
}
files="wordfreq.c wordfreq.kesra"
expect "fixed symbol varying" tarvex -p ''
expect "-pvarying" tarvex -pv
expect "-pfixed -psymbol -pvarying" tarvex -n -p
expect "--help --version" tarvex --
expect "$files" tarvex -n wordfreq.
# File names are offered as file names: quoted, a folder with its "/".
[ "$options" = " -o filenames" ] || { echo "file names: asked '$options', wanted ' -o filenames'"; status=1; }
expect "wordfreq.kesra" tarvex -o wordfreq.k
expect "$files" tarvex -r -i ''
expect "$files" tarvex -r -i a.c -o ''
expect "$files" tarvex a.c -e ''
# -t, -T and -L take their value attached: no space after them, as after others.
for flag in -t -T -L -l -n; do
  expect "$flag" tarvex a.c "$flag"
  case $flag in -t | -T | -L) want=" -o nospace" ;; *) want= ;; esac
  [ "$options" = "$want" ] || { echo "tarvex $flag: asked '$options', wanted '$want'"; status=1; }
done
for flag in -f -s -v; do
  expect "" tarvex $flag ''
  expect "" tarvex a.c $flag wordfreq
done
# Refused there: a second -p, -i or -o, a flag of the other mode, a file
# argument in raw mode.
expect "" tarvex -p varying -p ''
expect "" tarvex -pfixed a.c -p
expect "" tarvex -r -i a.c -i ''
expect "" tarvex -o out.k a.c -o ''
expect "" tarvex -r -p ''
expect "" tarvex -r -p
expect "" tarvex -i ''
expect "" tarvex -r -i a.c wordfreq.
exit $status
