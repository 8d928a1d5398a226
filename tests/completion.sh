#!/bin/bash
# The completion offers the three print styles after -p, the flags of raw
# mode after -r, and file names elsewhere.
# The file names come from a folder of its own, made afresh, so that no file
# a user's run leaves in the tree can change what is offered.
# usage: completion.sh COMPLETIONFILE FIXTUREDIR
. "$1" || exit 1
rm -rf "$2" && mkdir -p "$2" && cd "$2" || exit 1
touch wordfreq.c wordfreq.kesra
# expect WANTED WORD...: completing the last WORD offers WANTED, in any order.
expect() {
  local wanted=$1 got
  shift
  COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMPREPLY=()
  _tarvex
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ')
  [ "$got" = "$wanted" ] || { echo "$*: offered '$got', wanted '$wanted'"; exit 1; }
}
expect "fixed symbol varying" tarvex -p ''
expect "-pvarying" tarvex -pv
expect "--help --version" tarvex --
expect "-L -T -e -i -l -o -t" tarvex -r -
expect "-L -T -V -e -f -l -n -o -p -s -t -u -v" tarvex -n -
expect "wordfreq.c wordfreq.kesra" tarvex -n wordfreq.
expect "wordfreq.kesra" tarvex -o wordfreq.k
expect "" tarvex -f ''
