#!/bin/sh
# Installs the Debian packages the build and the tests need, when missing.
set -eu

packages="cmake ninja-build g++ clang-format pkg-config libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev mawk tmux"
[ "${KOLVEX_WITH_FUZZ:-0}" = 1 ] && packages="$packages clang libclang-rt-14-dev"
# The package check looks at each Debian package with lintian.
[ "${KOLVEX_WITH_LINTIAN:-0}" = 1 ] && packages="$packages lintian"
# The ARM builds: Debian's cross compilers, qemu to run what they build, and
# the target's libraries from Debian's multiarch packages.
# Only Debian's own archive serves every architecture from one address;
# elsewhere (Ubuntu keeps ARM on another server) the ARM stage is left out.
arm_architectures="arm64 armhf"
if [ "${KOLVEX_WITH_ARM:-0}" = 1 ] && ! grep -qx 'ID=debian' /etc/os-release 2>/dev/null; then
  echo "not Debian: the ARM cross builds and their packages are left out" >&2
  KOLVEX_WITH_ARM=0
fi
# The cross stages are built from a PC; on an ARM machine (a Pi) its own
# build is the native one, Wine runs only on a PC, and only a PC's g++
# makes the DOS build's 16-bit code.
if [ "$(dpkg --print-architecture)" != amd64 ]; then
  KOLVEX_WITH_ARM=0
  KOLVEX_WITH_WINDOWS=0
  KOLVEX_WITH_DOS=0
fi
if [ "${KOLVEX_WITH_ARM:-0}" = 1 ]; then
  packages="$packages g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user"
  for architecture in $arm_architectures; do
    for package in libc6 libstdc++6 libgtest-dev libvterm-dev; do
      packages="$packages $package:$architecture"
    done
  done
fi
# The Windows build and its tests: mingw-w64 with POSIX threads, Wine to
# run them, groff for the manual as text.
[ "${KOLVEX_WITH_WINDOWS:-0}" = 1 ] &&
  packages="$packages g++-mingw-w64-x86-64-posix wine64 groff-base"
# The DOS build's tests and its batch file run in DOSBox; the keys need a
# display of their own and a way to type into it; the manual is set with
# groff. They run in FreeDOS under qemu too, on disk images made with
# sfdisk (fdisk) and mtools.
[ "${KOLVEX_WITH_DOS:-0}" = 1 ] && packages="$packages dosbox xvfb xdotool groff-base qemu-system-x86 mtools fdisk"

missing=""
for package in $packages; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing="$missing $package"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=""
else
  sudo="sudo"
fi
echo "installing:$missing"
if [ "${KOLVEX_WITH_ARM:-0}" = 1 ]; then
  for architecture in $arm_architectures; do
    dpkg --print-foreign-architectures | grep -qx "$architecture" ||
      $sudo dpkg --add-architecture "$architecture"
  done
fi
$sudo apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
