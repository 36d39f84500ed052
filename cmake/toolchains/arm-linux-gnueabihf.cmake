# Cross-build for 32-bit ARM with hardware floating point (Debian armhf, as
# on a Raspberry Pi 2 or later with a 32-bit system) with Debian's
# g++-arm-linux-gnueabihf. The libraries of the target come from Debian's
# multiarch packages (libgtest-dev:armhf, ...); the tests run under qemu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(KOLVEX_TARGET_TRIPLET arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
