# Removes what the last install from a build folder put in place, as its list
# (installed_files.txt, written by cmake/install-list.cmake) names it: each
# file, then each folder the install created (a line ending in "/") once it is
# empty. Nothing goes through a link: a path whose folder now resolves
# elsewhere than where the install wrote it stays, and so does a folder
# replaced by a link. A file that a Debian package owns, asked about as the
# system resolves its path, stays too: an install into /usr may have been
# overwritten by the package since. A list naming a path that is not absolute
# and plain (no "." or ".." in it) is refused before anything is removed.
# With TARVEX_INSTALL_RECORDS, the folder where each install also keeps its
# list by the place it went to, that copy of this list goes too, so that a
# later install to the same place no longer counts these folders as its own.
# usage: cmake -DTARVEX_MANIFEST=BUILD/installed_files.txt
#   [-DTARVEX_INSTALL_RECORDS=BUILD/installed_files] -P uninstall.cmake
if(NOT EXISTS "${TARVEX_MANIFEST}")
  message(FATAL_ERROR "${TARVEX_MANIFEST} not found: nothing has been installed from this build")
endif()
find_program(TARVEX_DPKG_QUERY dpkg-query)
# A path a line; a path may hold ";", escaped so that it stays one element.
file(READ "${TARVEX_MANIFEST}" tarvex_list_text)
string(REPLACE ";" "\\;" tarvex_text "${tarvex_list_text}")
string(REPLACE "\n" ";" tarvex_paths "${tarvex_text}")

foreach(path IN LISTS tarvex_paths)
  cmake_path(SET plain NORMALIZE "${path}")
  if(NOT path STREQUAL "" AND (NOT IS_ABSOLUTE "${path}" OR NOT plain STREQUAL path))
    message(FATAL_ERROR "${TARVEX_MANIFEST} names \"${path}\", which is not an absolute, "
      "plain path: nothing has been removed")
  endif()
endforeach()

# True in VAR when the folder PATH names resolves to where it is written.
function(tarvex_folder_is_plain var path)
  get_filename_component(folder "${path}" DIRECTORY)
  file(REAL_PATH "${folder}" real)
  if(real STREQUAL folder)
    set(${var} TRUE PARENT_SCOPE)
  else()
    message(STATUS "Keeping: ${path} (reached through a link, to ${real})")
    set(${var} FALSE PARENT_SCOPE)
  endif()
endfunction()

foreach(path IN LISTS tarvex_paths)
  if(path STREQUAL "" OR path MATCHES "/$" OR (NOT EXISTS "${path}" AND NOT IS_SYMLINK "${path}"))
    continue()
  endif()
  tarvex_folder_is_plain(plain "${path}")
  if(NOT plain)
    continue()
  endif()
  if(TARVEX_DPKG_QUERY)
    execute_process(COMMAND "${TARVEX_DPKG_QUERY}" -S "${path}"
      RESULT_VARIABLE tarvex_unowned OUTPUT_QUIET ERROR_QUIET)
    if(tarvex_unowned EQUAL 0)
      message(STATUS "Keeping: ${path} (a package owns it)")
      continue()
    endif()
  endif()
  message(STATUS "Removing: ${path}")
  file(REMOVE "${path}")
endforeach()

# The folders, each once it is empty: a pass for each level, until one
# removes nothing. rmdir removes a folder only when it is empty, and never
# what a link points to.
set(tarvex_removed TRUE)
while(tarvex_removed)
  set(tarvex_removed FALSE)
  foreach(path IN LISTS tarvex_paths)
    string(REGEX REPLACE "/$" "" folder "${path}")
    if(NOT path MATCHES "/$" OR NOT IS_DIRECTORY "${folder}" OR IS_SYMLINK "${folder}")
      continue()
    endif()
    tarvex_folder_is_plain(plain "${folder}")
    if(plain)
      execute_process(COMMAND rmdir -- "${folder}" RESULT_VARIABLE failed ERROR_QUIET)
      if(failed EQUAL 0)
        message(STATUS "Removing: ${path}")
        set(tarvex_removed TRUE)
      endif()
    endif()
  endforeach()
endwhile()

if(DEFINED TARVEX_INSTALL_RECORDS)
  file(GLOB tarvex_records "${TARVEX_INSTALL_RECORDS}/*.txt")
  foreach(record IN LISTS tarvex_records)
    file(READ "${record}" tarvex_record_text)
    if(tarvex_record_text STREQUAL tarvex_list_text)
      file(REMOVE "${record}")
    endif()
  endforeach()
endif()
