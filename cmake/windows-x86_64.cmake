# Cross build for 64-bit Windows with Debian's MinGW-w64 (POSIX thread model,
# which std::thread needs); the programs and suites run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# The libraries built for this target by scripts/cross-deps live in
# CELLVIEW_TARGET_PREFIX, beside the compiler's own.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${CELLVIEW_TARGET_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config must name only this target's libraries, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} ${CELLVIEW_TARGET_PREFIX}/lib/pkgconfig)
# One self-contained .exe per program: the C++ run-time, the thread library
# and zlib linked in, so nothing has to be copied beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(ZLIB_USE_STATIC_LIBS ON)
# wine with its diagnostics off and a prefix of its own per build tree; no
# run here needs the .NET or HTML run-times it would offer to install.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
    WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix wine)
# Paths the build hands to programs at run time, as wine sees the host's /.
set(CELLVIEW_RUNTIME_PATH_PREFIX "Z:")
