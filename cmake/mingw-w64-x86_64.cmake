# Cross toolchain for Windows x64 with Debian's MinGW-w64 (posix thread model, needed for
# std::thread and std::mutex). Used by tools/build-windows.sh.
#
# TEV_WINDOWS_SYSROOT (optional): a prefix of cross-built static libraries (libpng, libjpeg)
# searched beside the MinGW-w64 runtime.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TEV_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TEV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TEV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TEV_MINGW_TRIPLE}-windres)

# Try-compile projects re-read this file; hand them the sysroot too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TEV_WINDOWS_SYSROOT)
if(NOT TEV_WINDOWS_SYSROOT AND DEFINED ENV{TEV_WINDOWS_SYSROOT})
    set(TEV_WINDOWS_SYSROOT "$ENV{TEV_WINDOWS_SYSROOT}")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${TEV_MINGW_TRIPLE})
if(TEV_WINDOWS_SYSROOT)
    list(APPEND CMAKE_FIND_ROOT_PATH "${TEV_WINDOWS_SYSROOT}")
endif()
# Programs (ccache, juceaide, awk) run on the build machine; libraries, headers and packages
# come from the target's roots only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
