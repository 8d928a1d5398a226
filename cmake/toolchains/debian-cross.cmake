# A cross build for one Debian architecture with Debian's cross compiler
# (g++-TRIPLET), its tests run under qemu-user. The file for each
# architecture sets TARVEX_TRIPLET, CMAKE_SYSTEM_PROCESSOR and TARVEX_QEMU,
# then includes this one.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${TARVEX_TRIPLET}-gcc)  # GoogleTest's project enables C too
set(CMAKE_CXX_COMPILER ${TARVEX_TRIPLET}-g++)

# Libraries and headers of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TARVEX_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the target's programs under qemu, which finds the target's
# dynamic loader and libraries where the cross compiler's packages put them.
# The library path keeps the loader from taking a library of the build
# machine's that its cache lists for the same architecture (the build
# machine's /lib32 for i386), which need not match the loader's version.
find_program(TARVEX_QEMU_PROGRAM ${TARVEX_QEMU})
if(NOT TARVEX_QEMU_PROGRAM)
  message(FATAL_ERROR "${TARVEX_QEMU} not found: apt-get install qemu-user")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVEX_QEMU_PROGRAM} -L /usr/${TARVEX_TRIPLET}
  -E LD_LIBRARY_PATH=/usr/${TARVEX_TRIPLET}/lib)
