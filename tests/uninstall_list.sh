#!/bin/sh
# uninstall refuses a whole list, removing nothing, when any line of it is
# not an absolute, normalised path; each kind of line is tried between two
# lines that are, in the file and in the folder lines. A list of those two
# alone removes them, so the refusals are the bad line's doing.
# usage: uninstall_list.sh CMAKE UNINSTALLSCRIPT WORKDIR
set -u
cmake=$1 script=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
p=$work/p
status=0
# try KIND LINE: a list with LINE in the middle is refused, and every file
# and folder stays.
try() {
  mkdir -p "$p/bin" "$p/share" && touch "$p/bin/tarvex" "$p/share/x" || exit 1
  printf '%s\n' "$p/bin/tarvex" "$2" "$p/share/x" "$p/share/" > "$work/list.txt"
  if "$cmake" -DTARVEX_MANIFEST="$work/list.txt" -P "$script" > "$work/log" 2>&1; then
    echo "$1: \"$2\" accepted"; status=1
  elif ! tr -s ' \n' '  ' < "$work/log" | grep -q "nothing has been removed"; then
    echo "$1: \"$2\" refused without saying that nothing has been removed:"; cat "$work/log"; status=1
  fi
  [ -f "$p/bin/tarvex" ] && [ -f "$p/share/x" ] || { echo "$1: \"$2\": a file was removed"; status=1; }
}
try relative "share/x"
try "relative folder" "share/"
try ".. inside" "$p/bin/../share/x"
try ".. at the end" "$p/share/x/.."
try ".. in a folder" "$p/bin/../share/"
try ". inside" "$p/./share/x"
try ". at the end" "$p/share/."
try "// inside" "$p//share/x"
try "// in front" "/$p/share/x"
try "// at the end" "$p/share//"
mkdir -p "$p/bin" "$p/share" && touch "$p/bin/tarvex" "$p/share/x" || exit 1
printf '%s\n' "$p/bin/tarvex" "$p/share/x" "$p/share/" > "$work/list.txt"
"$cmake" -DTARVEX_MANIFEST="$work/list.txt" -P "$script" > "$work/log" 2>&1 || { cat "$work/log"; exit 1; }
[ "$(cd "$p" && find . | sort | tr '\n' ' ')" = ". ./bin " ] || { echo "a plain list was not removed"; status=1; }
exit $status
