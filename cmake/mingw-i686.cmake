# Cross build for 32-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-i686, windres from
# binutils-mingw-w64-i686). Test programs run under Wine through the emulator setting.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(GS_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${GS_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GS_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${GS_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${GS_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes are linked statically: the DLLs need nothing beyond Windows' own DLLs
# and each other.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(GS_WINE NAMES wine)
if(GS_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GS_WINE})
endif()
