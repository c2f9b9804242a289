# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX
# threads variant, whose C++ library has std::thread and the like):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZENTIL_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZENTIL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZENTIL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZENTIL_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ZENTIL_MINGW})
# Libraries and headers from the Windows tree only; programs from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# -O2 for a release, as the native build has it: GCC 12 at -O3 warns falsely
# of overlapping copies inside std::string (-Wrestrict).
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of a release build")
