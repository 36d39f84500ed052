# Cross-builds kolvex.exe for 64-bit Windows with Debian's mingw-w64 (the
# posix thread model, which the C++ threads of GoogleTest need), and runs
# the tests under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(kolvex_mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kolvex_mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kolvex_mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${kolvex_mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${kolvex_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Nothing but Windows' own DLLs at run time: the C and C++ run times and
# the thread library go into every program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest runs each test program under Wine; its prefix lives in the build
# tree (made on first use) and its messages are kept out of the output.
find_program(KOLVEX_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(KOLVEX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix WINEDEBUG=-all
      WINEDLLOVERRIDES=winemenubuilder.exe=d ${KOLVEX_WINE})
endif()
