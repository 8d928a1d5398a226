# Installation and packages.
include(GNUInstallDirs)

install(TARGETS tarvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/tarvex.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/completion/tarvex.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME tarvex)

# `cpack --config build/dev/CPackConfig.cmake` makes the .tar.gz and the .deb.
set(CPACK_GENERATOR "TGZ;DEB")
set(CPACK_PACKAGE_NAME tarvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "tarvex maintainers")
set(CPACK_PACKAGE_CONTACT
  "tarvex maintainers <maintainers@users.noreply.c-seed-c96beadc.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "convert C program text into a Kesra document")
set(CPACK_PACKAGE_DESCRIPTION [=[
tarvex is a filter that turns C source files into input for the Kesra
document formatter, so that the formatter prints the program in a readable,
typeset form: comments, string and character literals each become an object
of their own, tabs are expanded to tab stops, and comments that open with an
at sign carry formatter markup through untouched.]=])
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The C and C++ runtime libraries the binary links, as dpkg-shlibdeps finds them.
find_program(TARVEX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TARVEX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
include(CPack)

if(BUILD_TESTING)
  # mandoc finds no warning or error in the manual. Skipped where mandoc is
  # not installed (CI installs it), so the suite runs on a fresh machine.
  add_test(NAME man_lint
    COMMAND sh -c [=[command -v mandoc >/dev/null || exit 77; mandoc -Tlint -W warning "$1"]=]
      sh ${PROJECT_SOURCE_DIR}/man/tarvex.1)
  set_tests_properties(man_lint PROPERTIES SKIP_RETURN_CODE 77)

  # An install into a fresh prefix holds exactly the binary, the manual and
  # the completion, and each of them works from there.
  add_test(NAME install_tree
    COMMAND sh -c [=[
set -eux
build=$1 source=$2
stage=$build/install-test
rm -rf "$stage"
"$3" --install "$build" --prefix "$stage" >/dev/null
cd "$stage"
find . -type f | sort > "$build/install-test.files"
printf '%s\n' ./bin/tarvex ./share/bash-completion/completions/tarvex \
  ./share/man/man1/tarvex.1 | cmp - "$build/install-test.files"
[ -x bin/tarvex ]
bin/tarvex -V 2> "$build/install-test.version"
printf 'tarvex: tarvex Version 3.11 (December 1996)\n' | cmp - "$build/install-test.version"
cmp share/man/man1/tarvex.1 "$source/man/tarvex.1"
bash -c '. share/bash-completion/completions/tarvex && complete -p tarvex' \
  | grep -qx 'complete -F _tarvex tarvex'
]=] sh ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${CMAKE_COMMAND})

  # The example document in examples/ is exactly what tarvex makes of its C
  # file, converted from inside examples/ so that the heading shows the bare
  # name; no warning, status 0.
  add_test(NAME example_wordfreq
    COMMAND sh -c [=[
out=$2/example-wordfreq.out err=$2/example-wordfreq.err
"$1" wordfreq.c > "$out" 2> "$err" || { echo "tarvex exited with status $?"; exit 1; }
[ ! -s "$err" ] || { cat "$err"; exit 1; }
cmp "$out" wordfreq.kesra || { diff "$out" wordfreq.kesra | head -40; exit 1; }
]=] sh $<TARGET_FILE:tarvex> ${PROJECT_BINARY_DIR}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/examples)

  # The completion offers the three print styles after -p, the flags of
  # raw mode after -r, and file names elsewhere.
  add_test(NAME completion
    COMMAND bash -c [=[
. "$1" || exit 1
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
expect "-T -e -i -o -t" tarvex -r -
expect "-T -V -e -f -n -o -p -s -t -u -v" tarvex -n -
expect "wordfreq.c wordfreq.kesra" tarvex -n wordfreq.
expect "wordfreq.kesra" tarvex -o wordfreq.k
expect "" tarvex -f ''
]=] bash ${PROJECT_SOURCE_DIR}/completion/tarvex.bash
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/examples)
endif()
