#!/bin/sh
# An install into a fresh prefix holds exactly the binary, the compressed
# manual, the completion, the copyright file and the changelog, and each of
# them is what it should be; the uninstall script then leaves nothing of it.
# usage: install_tree.sh BUILDDIR SOURCEDIR CMAKE VERSION [EMULATOR...]
set -eux
build=$1 source=$2 cmake=$3 version=$4
shift 4
stage=$build/install-test
rm -rf "$stage"
# Every file is in the one component; installing it by name writes the list
# of what was installed to a manifest of its own, and leaves alone both
# install_manifest.txt and installed_files.txt, the list that the uninstall
# target reads, so that they keep naming the user's install.
manifest=$build/install_manifest_Unspecified.txt
users_list() { cat "$build/installed_files.txt" 2>/dev/null || echo "(none)"; }
before=$(users_list)
"$cmake" --install "$build" --component Unspecified --prefix "$stage" >/dev/null
[ "$(users_list)" = "$before" ]
cd "$stage"
find . -type f | sort > "$build/install-test.files"
printf '%s\n' ./bin/tarvex ./share/bash-completion/completions/tarvex \
  ./share/doc/tarvex/changelog.gz ./share/doc/tarvex/copyright \
  ./share/man/man1/tarvex.1.gz | cmp - "$build/install-test.files"
[ -x bin/tarvex ]
"$@" bin/tarvex -V 2> "$build/install-test.version"
printf 'tarvex: tarvex Version %s (December 1996)\n' "$version" | cmp - "$build/install-test.version"
gzip -dc share/man/man1/tarvex.1.gz | cmp - "$source/man/tarvex.1"
bash -c '. share/bash-completion/completions/tarvex && complete -p tarvex' \
  | grep -qx 'complete -F _tarvex tarvex'
# The newest changelog entry is this version's.
gzip -dc share/doc/tarvex/changelog.gz | head -1 | grep -q "^tarvex ($version) "
# The copyright file carries LICENSE: its holder, and its text after the
# copyright line, line for line.
doc=share/doc/tarvex/copyright
grep -qxF "Copyright: $(sed -n 's/^Copyright (c) //p' "$source/LICENSE")" "$doc"
sed -n '/^License: Expat$/,$p' "$doc" | sed '1d; s/^ \.$//; s/^ //' > "$build/install-test.license"
sed '1,/^Copyright (c) /d' "$source/LICENSE" | sed '1{/^$/d}' | cmp - "$build/install-test.license"
"$cmake" -DTARVEX_MANIFEST="$manifest" -P "$source/cmake/uninstall.cmake" >/dev/null
[ -z "$(find "$stage" -type f)" ]
