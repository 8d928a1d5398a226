# Run by cpack on each package it has made: cpack's .tar.gz records the owner
# of the staged files, the user who made it, by name and number, so users
# made different archives of one tree. Write it again with owner and group 0
# by number and no names, as the .deb has them; the members, their order,
# modes and times stay as they were.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.tar\\.gz$")
    continue()
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  file(MAKE_DIRECTORY "${tree}")
  execute_process(COMMAND tar -C "${tree}" -xpzf "${package}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND tar -tzf "${package}" OUTPUT_FILE "${tree}.list"
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(
    COMMAND tar -C "${tree}" --format=ustar --owner=0 --group=0 --numeric-owner
      --no-recursion -T "${tree}.list" -cf -
    COMMAND gzip -9n
    OUTPUT_FILE "${package}"
    COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}" "${tree}.list")
endforeach()
