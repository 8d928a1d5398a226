#!/bin/sh
# lintian, pedantic and with informational tags, finds no error and no
# warning in the release .deb; hardening-check, where installed, finds the
# packaged binary hardened. Skipped where lintian is not installed (CI
# installs it).
# usage: package_lint.sh OUTDIR
set -u
out=$1
. "$(dirname "$0")/skip.sh"
command -v lintian >/dev/null || skip "lintian is not installed"
deb=$(ls "$out"/one/src/build/release/packages/tarvex_*.deb) || exit 1
# lintian's complaint about being run as root goes to standard error. Its
# temporary files (mldbm-elf-*, which it leaves) go into a folder here, so
# that the suite leaves nothing outside the build folder.
rm -rf "$out/lintian-tmp" && mkdir "$out/lintian-tmp" || exit 1
report=$(TMPDIR=$out/lintian-tmp lintian -I --pedantic "$deb" 2>/dev/null)
rm -rf "$out/lintian-tmp"
echo "$report"
if echo "$report" | grep -q '^[EW]: '; then exit 1; fi
if command -v hardening-check >/dev/null; then
  root=$out/deb-contents
  rm -rf "$root"
  dpkg-deb -x "$deb" "$root" || exit 1
  # Control flow protection is not asked for: Debian 12's C library start
  # files are built without it, so no binary linked with them can have it.
  hardening-check --nocfprotection "$root/usr/bin/tarvex" || exit 1
fi
