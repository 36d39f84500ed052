# Cross-build for 64-bit ARM (Raspberry Pi 3, 4 and 5 with a 64-bit system)
# with Debian's g++-aarch64-linux-gnu. The libraries of the target (GoogleTest,
# libvterm) come from Debian's multiarch packages (libgtest-dev:arm64, ...);
# the tests run under qemu user emulation.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(KOLVEX_TARGET_TRIPLET aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
