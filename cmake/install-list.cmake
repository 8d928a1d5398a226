# Run by the install (cmake/packaging.cmake) twice. First, before anything is
# put in place, to note the folders of the install that do not exist yet;
# last, to write the list that the uninstall target reads (installed_files.txt
# in the build folder): each file the install put in place, then each folder
# it created, with a "/" at its end. The paths are written as the system
# resolved them at the install: absolute, DESTDIR in front, no link on the
# way, so that uninstall can tell a link made since from the install's own
# folders. A path may hold spaces or ";", so they are kept in text, a path a
# line, and read with each ";" escaped.
# Each install also keeps its list under tarvex_list_records, one file for
# each place it installed to: an install to a place installed to before
# counts the folders that earlier install made, if they are still there, as
# its own, so that uninstall after it removes them too, whichever installs
# went elsewhere in between.
# Set by the install code before: tarvex_list_step (before or after),
# tarvex_list_dirs (the folders under the prefix), tarvex_list_file,
# tarvex_list_records.

# The prefix as the install takes it: made absolute against the folder the
# install runs in; "/" comes as an empty prefix.
set(tarvex_prefix "${CMAKE_INSTALL_PREFIX}")
if(tarvex_prefix STREQUAL "")
  set(tarvex_prefix /)
endif()
get_filename_component(tarvex_prefix "${tarvex_prefix}" ABSOLUTE)
string(REGEX REPLACE "/$" "" tarvex_prefix "${tarvex_prefix}")

# Where the install puts PATH (absolute, under the prefix): DESTDIR in
# front, then made absolute in the same way.
function(tarvex_destination var path)
  get_filename_component(path "$ENV{DESTDIR}${path}" ABSOLUTE)
  set(${var} "${path}" PARENT_SCOPE)
endfunction()

# PATH with its folder resolved, as the system resolves it.
function(tarvex_resolved var path)
  get_filename_component(folder "${path}" DIRECTORY)
  get_filename_component(name "${path}" NAME)
  file(REAL_PATH "${folder}" folder)
  set(${var} "${folder}/${name}" PARENT_SCOPE)
endfunction()

# The record of the last install to this prefix (under this DESTDIR).
tarvex_destination(tarvex_root "${tarvex_prefix}")
string(SHA1 tarvex_key "${tarvex_root}")
set(tarvex_record "${tarvex_list_records}/${tarvex_key}.txt")

if(tarvex_list_step STREQUAL "before")
  set(tarvex_created_folders "")
  # The folders an earlier install here made and that are still folders.
  if(EXISTS "${tarvex_record}")
    file(READ "${tarvex_record}" tarvex_earlier)
    string(REPLACE ";" "\\;" tarvex_earlier "${tarvex_earlier}")
    string(REPLACE "\n" ";" tarvex_earlier "${tarvex_earlier}")
    foreach(path IN LISTS tarvex_earlier)
      string(REGEX REPLACE "/$" "" folder "${path}")
      if(path MATCHES "/$" AND IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
        string(APPEND tarvex_created_folders "${folder}\n")
      endif()
    endforeach()
  endif()
  foreach(dir IN LISTS tarvex_list_dirs)
    tarvex_destination(path "${tarvex_prefix}/${dir}")
    while(NOT EXISTS "${path}" AND NOT IS_SYMLINK "${path}")
      string(FIND "\n${tarvex_created_folders}" "\n${path}\n" seen)
      if(seen EQUAL -1)
        string(APPEND tarvex_created_folders "${path}\n")
      endif()
      get_filename_component(path "${path}" DIRECTORY)
    endwhile()
  endforeach()
  return()
endif()

# CMake keeps the installed files in a list, so a ";" in the prefix splits
# them; every one starts with the prefix, which tells where each begins.
string(REPLACE ";${tarvex_prefix}/" "\n${tarvex_prefix}/" tarvex_paths "${CMAKE_INSTALL_MANIFEST_FILES}")
string(REPLACE ";" "\\;" tarvex_paths "${tarvex_paths}")
string(REPLACE "\n" ";" tarvex_paths "${tarvex_paths}")
set(tarvex_text "")
foreach(path IN LISTS tarvex_paths)
  tarvex_destination(path "${path}")
  tarvex_resolved(path "${path}")
  string(APPEND tarvex_text "${path}\n")
endforeach()
string(REPLACE ";" "\\;" tarvex_folders "${tarvex_created_folders}")
string(REPLACE "\n" ";" tarvex_folders "${tarvex_folders}")
foreach(path IN LISTS tarvex_folders)
  if(NOT path STREQUAL "")
    tarvex_resolved(path "${path}")
    string(APPEND tarvex_text "${path}/\n")
  endif()
endforeach()
file(WRITE "${tarvex_list_file}" "${tarvex_text}")
file(WRITE "${tarvex_record}" "${tarvex_text}")
