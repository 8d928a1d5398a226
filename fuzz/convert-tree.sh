#!/usr/bin/env bash
# Converts every C file (*.c, *.h) under DIR in both modes and reports, per
# file, the two exit statuses and the reports, then a summary.
# usage: fuzz/convert-tree.sh DIR [TARVEX]
#
# Per file:  <document status> <raw status> <file>[: <reports>]
# A fault is a signal or any status but 0 and 1, a run that takes over a
# minute, a status 1 for any other reason than the input's own (an "@" in C
# text, the text ending right after "/*" or "//", or inside a markup
# inclusion), or the two modes disagreeing on status, reports or text. The
# script exits 1 if there was a fault.
set -uo pipefail

dir=${1:?usage: convert-tree.sh DIR [TARVEX]}
root=$(cd "$(dirname "$0")/.." && pwd)
tarvex=${2:-$root/build/dev/tarvex}
[[ -x $tarvex ]] || { echo "convert-tree: no executable tarvex at $tarvex" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

files=0 ok=0 failed=0 faults=0
declare -A reasons=()
closing='@End @Text'

while IFS= read -r -d '' file; do
  files=$((files + 1))
  timeout 60 "$tarvex" "$file" >"$work/doc" 2>"$work/doc.err"
  doc=$?
  timeout 60 "$tarvex" -r -i "$file" -o "$work/raw" 2>"$work/raw.err"
  raw=$?

  fault=
  if ((doc > 1 || raw > 1)); then
    fault="status $doc/$raw (124: timeout, over 128: signal)"
  elif ((doc != raw)); then
    fault="the modes disagree on the status"
  elif ! cmp -s "$work/doc.err" "$work/raw.err"; then
    fault="the modes disagree on the reports"
  elif ((doc == 0)); then
    # The document is the raw text framed: it ends with the raw text and the closing line.
    size=$(stat -c %s "$work/raw")
    if ! { cat "$work/raw"; echo "$closing"; } | cmp -s - <(tail -c $((size + ${#closing} + 1)) "$work/doc"); then
      fault="the document does not hold the raw text"
    fi
  fi

  # The message of the last report decides why a run failed.
  last=$(tail -n 1 "$work/raw.err" | sed -E 's/^tarvex .* [0-9]+,[0-9]+: //; s/^tarvex: //')
  if [[ -z $fault ]] && ((doc == 1)); then
    case $last in
      "@ character in C program text" | "unexpected end-of-file" | \
        "C text ended inside a Kesra inclusion")
        reasons[$last]=$((${reasons[$last]:-0} + 1)) ;;
      *) fault="status 1 for another reason" ;;
    esac
  fi

  if [[ -n $fault ]]; then
    faults=$((faults + 1))
  elif ((doc == 0)); then
    ok=$((ok + 1))
  else
    failed=$((failed + 1))
  fi

  # One line per file; its reports follow with the file name left out of the prefix.
  line="$doc $raw $file"
  if [[ -s $work/raw.err || -s $work/doc.err ]]; then
    line+=": $(sed -E 's/^tarvex .* ([0-9]+,[0-9]+: )/\1/; s/^tarvex: //' "$work/raw.err" |
      paste -sd '|' | sed 's/|/ | /g')"
  fi
  [[ -n $fault ]] && line+="  FAULT: $fault"
  printf '%s\n' "$line"
done < <(find "$dir" -type f \( -name '*.c' -o -name '*.h' \) -print0 | LC_ALL=C sort -z)

echo
echo "files: $files"
echo "status 0: $ok"
echo "status 1: $failed"
for reason in "${!reasons[@]}"; do
  printf '  %6d  %s\n' "${reasons[$reason]}" "$reason"
done
echo "faults: $faults"
((faults == 0))
