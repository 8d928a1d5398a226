# Removes what an install put in: the files its manifest lists, and the
# documentation folder, which is tarvex's own (the other folders may hold
# other programs' files and stay).
# usage: cmake -DTARVEX_MANIFEST=BUILD/install_manifest.txt -P uninstall.cmake
if(NOT EXISTS "${TARVEX_MANIFEST}")
  message(FATAL_ERROR "${TARVEX_MANIFEST} not found: nothing has been installed from this build")
endif()
file(STRINGS "${TARVEX_MANIFEST}" tarvex_files)
foreach(file IN LISTS tarvex_files)
  if(file MATCHES "^(.*)/copyright$")
    set(tarvex_docdir "${CMAKE_MATCH_1}")
  endif()
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing: ${file}")
    file(REMOVE "${file}")
  endif()
endforeach()
if(tarvex_docdir AND IS_DIRECTORY "${tarvex_docdir}")
  file(GLOB tarvex_left "${tarvex_docdir}/*")
  if(NOT tarvex_left)
    message(STATUS "Removing: ${tarvex_docdir}")
    file(REMOVE_RECURSE "${tarvex_docdir}")
  endif()
endif()
