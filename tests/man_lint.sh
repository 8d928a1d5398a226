#!/bin/sh
# The manual names the version being built in its page header and footer,
# and mandoc finds no warning or error in it. The lint is skipped where
# mandoc is not installed (CI installs it).
# usage: man_lint.sh MANPAGE VERSION
set -u
page=$1 version=$2
. "$(dirname "$0")/skip.sh"
for line in ".Os tarvex $version" ".ds doc-volume-operating-system tarvex $version"; do
  grep -qxF "$line" "$page" || { echo "$page: no line '$line'"; exit 1; }
done
command -v mandoc >/dev/null || skip "mandoc is not installed"
mandoc -Tlint -W warning "$page"
