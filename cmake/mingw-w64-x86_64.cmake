# Cross-compiles for 64-bit Windows with Debian's mingw-w64 toolchain (posix threads, for
# std::thread and friends). Programs of the build (the demo generator, test discovery) and the
# tests run under Wine, through scripts/wine-run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(Q3_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${Q3_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${Q3_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${Q3_MINGW_TRIPLE}-windres)

# Libraries and headers come from the Windows sysroot only, never from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${Q3_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static: the .exe files need no DLL beside them (libstdc++, libgcc, winpthread, zlib).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(ZLIB_USE_STATIC_LIBS ON)

# The desktop editor: Qt 6 cross-built for Windows by scripts/build-qt-windows, in a folder of its
# own (Q3_QT_PREFIX). Its packages are searched there as in the sysroot; its host tools (moc, rcc,
# uic) are the build machine's Qt 6 of the same version.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES Q3_QT_PREFIX)
if(Q3_QT_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${Q3_QT_PREFIX}")
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
