# Run by the install (cmake/packaging.cmake) twice. First, before anything is
# put in place, to note the folders of the install that do not exist yet;
# last, to write the list that the uninstall target reads (installed_files.txt
# in the build folder): each file the install put in place, then each folder
# it created, with a "/" at its end. The paths are written as the system
# resolved them at the install: absolute, DESTDIR in front, no link on the
# way, so that uninstall can tell a link made since from the install's own
# folders. A path may hold spaces or ";", so they are kept in text, a path a
# line, and read with each ";" escaped.
# Set by the install code before: tarvex_list_step (before or after),
# tarvex_list_dirs (the folders under the prefix), tarvex_list_file.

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

if(tarvex_list_step STREQUAL "before")
  set(tarvex_created_folders "")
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
