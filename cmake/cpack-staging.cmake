# Run by cpack on the staged tree before it packs it: cpack creates the staged
# folders by the umask, and the packages must hold them with the permissions
# that installs give folders (CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS).
file(GLOB_RECURSE tarvex_dirs LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(path IN LISTS tarvex_dirs)
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(CHMOD "${path}" PERMISSIONS ${CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
  endif()
endforeach()
