#!/bin/sh
# Installs the Debian packages the build and the tests need, when missing.
set -eu

packages="cmake ninja-build g++ clang-format pkg-config libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev mawk tmux"
[ "${KOLVEX_WITH_FUZZ:-0}" = 1 ] && packages="$packages clang libclang-rt-14-dev"
# The ARM builds: Debian's cross compilers, qemu to run what they build, and
# the target's libraries from Debian's multiarch packages.
arm_architectures="arm64 armhf"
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
packages="$packages g++-mingw-w64-x86-64-posix wine64 groff-base"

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
