# Cross build of the Windows program with the mingw-w64 compiler (64-bit, POSIX thread model):
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The programs are linked statically, so orolift.exe needs no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(OROLIFT_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${OROLIFT_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OROLIFT_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${OROLIFT_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${OROLIFT_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread go into the executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Lets ctest run the Windows test programs on this machine.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR AND EXISTS /usr/lib/wine/wine64)
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
endif()
