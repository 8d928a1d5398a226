# Run by cpack on each package it has made: the members of a .deb (an ar
# archive) carry the modes their files were written with, by the umask;
# set them to 0644, so that the package is the same whatever the umask.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" size)
  set(offset 8)   # after "!<arch>\n"
  while(offset LESS size)
    # A member header is 60 bytes: name 16, mtime 12, owner 6, group 6,
    # mode 8, size 10, end 2; the member that follows is padded to even length.
    file(READ "${package}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 length)
    string(STRIP "${length}" length)
    math(EXPR mode_at "${offset} + 40")
    execute_process(
      COMMAND sh -c "printf '100644  ' | dd of=\"$1\" bs=1 seek=$2 conv=notrunc status=none"
        sh "${package}" ${mode_at}
      COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR offset "${offset} + 60 + ${length} + ${length} % 2")
  endwhile()
endforeach()
