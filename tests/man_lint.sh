#!/bin/sh
# The manual names the version being built in its page header and footer,
# and mandoc finds nothing to note in it, not even a point of style. The
# lint is skipped where mandoc is not installed (CI installs it).
# usage: man_lint.sh MANPAGE VERSION
set -u
page=$1 version=$2
. "$(dirname "$0")/skip.sh"
for what in volume default; do
  line=".ds doc-$what-operating-system tarvex $version"
  grep -qxF "$line" "$page" || { echo "$page: no line '$line'"; exit 1; }
done
command -v mandoc >/dev/null || skip "mandoc is not installed"
notes=$(mandoc -Tlint "$page" 2>&1)
status=$?
[ -z "$notes" ] && [ $status = 0 ] || { echo "$notes"; echo "mandoc: status $status"; exit 1; }
