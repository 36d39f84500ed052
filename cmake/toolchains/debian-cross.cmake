# What every Debian cross-build shares; the toolchain file names the target
# in CMAKE_SYSTEM_PROCESSOR and KOLVEX_TARGET_TRIPLET first.
set(CMAKE_CXX_COMPILER ${KOLVEX_TARGET_TRIPLET}-g++)
set(CMAKE_C_COMPILER ${KOLVEX_TARGET_TRIPLET}-gcc)

# The target's own libraries, never the build machine's.
set(CMAKE_LIBRARY_ARCHITECTURE ${KOLVEX_TARGET_TRIPLET})
set(CMAKE_FIND_ROOT_PATH /usr/${KOLVEX_TARGET_TRIPLET} /usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${KOLVEX_TARGET_TRIPLET}/pkgconfig:/usr/share/pkgconfig)

# The target's programs (the tests, their discovery, the program itself
# when a test starts it) run under qemu user emulation. They find the
# target's C library where Debian's multiarch packages put it (libc6:arm64,
# libc6:armhf): a program started with the cross toolchain's copy instead
# (qemu -L) hangs in the child of its first fork.
string(REGEX REPLACE "^armv7l$" "arm" kolvex_qemu_cpu ${CMAKE_SYSTEM_PROCESSOR})
find_program(KOLVEX_QEMU qemu-${kolvex_qemu_cpu} qemu-${kolvex_qemu_cpu}-static)
if(KOLVEX_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KOLVEX_QEMU})
endif()

