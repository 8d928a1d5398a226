# Installation and packages.
include(GNUInstallDirs)

# Directories in the install tree and the packages are 0755 whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)

# The manual and the changelog are installed compressed, without name or time
# stamp in the gzip header, as Debian wants them.
find_program(TARVEX_GZIP gzip REQUIRED)
foreach(doc man/tarvex.1 packaging/changelog)
  get_filename_component(name ${doc} NAME)
  add_custom_command(OUTPUT ${name}.gz
    COMMAND ${TARVEX_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/${doc} > ${name}.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/${doc})
endforeach()
add_custom_target(tarvex_docs ALL DEPENDS tarvex.1.gz changelog.gz)

# LICENSE in Debian's machine-readable copyright format: the licence text
# after its copyright line, each line indented by a space, empty lines as " .".
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE tarvex_license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)\n\n(.*)" tarvex_found "${tarvex_license}")
if(NOT tarvex_found)
  message(FATAL_ERROR "LICENSE: no line \"Copyright (c) ...\" followed by the licence text")
endif()
set(tarvex_holder "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" tarvex_license)
string(REPLACE "\n" "\n " tarvex_license " ${tarvex_license}")
string(REPLACE "\n \n" "\n .\n" tarvex_license "${tarvex_license}")
file(WRITE ${PROJECT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: tarvex

Files: *
Copyright: ${tarvex_holder}
License: Expat
${tarvex_license}
")

# Before anything is put in place: which of the install's folders are new,
# for the list that uninstall reads (cmake/install-list.cmake).
set(TARVEX_INSTALLED_FILES ${PROJECT_BINARY_DIR}/installed_files.txt)
# The same list for the last install to each place, by place.
set(TARVEX_INSTALL_RECORDS ${PROJECT_BINARY_DIR}/installed_files)
install(CODE "
set(tarvex_list_dirs \"${CMAKE_INSTALL_BINDIR};${CMAKE_INSTALL_MANDIR}/man1;\
${CMAKE_INSTALL_DATADIR}/bash-completion/completions;${CMAKE_INSTALL_DOCDIR}\")
set(tarvex_list_file \"${TARVEX_INSTALLED_FILES}\")
set(tarvex_list_records \"${TARVEX_INSTALL_RECORDS}\")
if(NOT DEFINED ENV{TARVEX_PACKAGE_BUILD} AND NOT CMAKE_INSTALL_COMPONENT)
  set(tarvex_list_step before)
  include(\"${PROJECT_SOURCE_DIR}/cmake/install-list.cmake\")
endif()")
install(TARGETS tarvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (`cmake --install --strip`, and the packages) also drops
# the sections that only name the compilers.
install(CODE "
if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tarvex\"
    COMMAND_ERROR_IS_FATAL ANY)
endif()")
install(FILES ${PROJECT_BINARY_DIR}/tarvex.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/completion/tarvex.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME tarvex)
install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The list of what an install put in place, for uninstall. install_manifest.txt
# will not do: every package build rewrites it with the paths it staged, which
# are the paths the package manager owns once the package is installed. So
# each install keeps its own list (under DESTDIR, if set), which a package
# build (cmake/cpack-project.cmake.in) and an install of one component (which
# writes install_manifest_NAME.txt) leave alone. This rule comes after every
# other, so the list is whole.
install(CODE "
if(NOT DEFINED ENV{TARVEX_PACKAGE_BUILD} AND NOT CMAKE_INSTALL_COMPONENT)
  set(tarvex_list_step after)
  include(\"${PROJECT_SOURCE_DIR}/cmake/install-list.cmake\")
endif()")
# `cmake --build BUILD --target uninstall` undoes the last install from BUILD.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DTARVEX_MANIFEST=${TARVEX_INSTALLED_FILES}
    -DTARVEX_INSTALL_RECORDS=${TARVEX_INSTALL_RECORDS}
    -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
  VERBATIM)

# `cmake --workflow --preset release` makes the .tar.gz and the .deb (or
# `cpack --config BUILD/CPackConfig.cmake` for any build).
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
# The completion is loaded by bash-completion.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS bash-completion)
# The C (and C++) runtime libraries the binary links, as dpkg-shlibdeps finds
# them; cpack stops where it or `file` is missing (cmake/cpack-project.cmake.in),
# so that the field is the same on every machine that makes the package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The time stamp of every file in the packages when SOURCE_DATE_EPOCH does not
# give one: the date of the newest changelog entry, as Debian takes it, so that
# any copy of the same sources makes the same packages, in a clone or not.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/packaging/changelog)
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog tarvex_signoffs REGEX "^ -- ")
list(LENGTH tarvex_signoffs tarvex_found)
if(tarvex_found)
  list(GET tarvex_signoffs 0 tarvex_newest)
  string(REGEX REPLACE "^ -- .*>  " "" tarvex_date "${tarvex_newest}")
  execute_process(COMMAND date -u -d "${tarvex_date}" +%s
    OUTPUT_VARIABLE TARVEX_CHANGELOG_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE tarvex_failed ERROR_QUIET)
endif()
if(NOT tarvex_found OR tarvex_failed OR NOT TARVEX_CHANGELOG_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "packaging/changelog: the newest entry's line \" -- NAME <EMAIL>  DATE\" "
    "gives no date that `date -d` reads")
endif()
# Read by cpack itself, for each package it makes.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProject.cmake)
configure_file(${PROJECT_SOURCE_DIR}/cmake/cpack-project.cmake.in
  ${PROJECT_BINARY_DIR}/CPackProject.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack-staging.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack-deb-modes.cmake
  ${PROJECT_SOURCE_DIR}/cmake/cpack-tgz-owner.cmake)
include(CPack)
