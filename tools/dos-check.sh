#!/bin/sh
# The DOS build: KOLVEX.EXE and the test programs FPROBE.EXE and RPROBE.EXE
# cross-built into build/dos, then the DOS tests of the host build (ctest -L
# dos in build/release, which must be built first) run them in DOSBox,
# headless, and in FreeDOS booted in qemu from the FreeDOS boot floppy
# (KOLVEX_FREEDOS_IMAGE, ../shared/freedos/fd144.img where it is), several
# sessions at once, and the DOS ZIP is made and checked.
# The other DOS build types are built or refused beside it (13 s on two
# cores, see tools/dos-build-types-check.sh).
# The tests find KOLVEX.EXE through KOLVEX_DOS_EXE and the test programs
# through KOLVEX_DOS_PROBES, set here to this build's.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build/dos"
host="$root/build/release"
jobs=$(nproc)
# Each session spends most of its time in DOSBox's real-time pauses, not
# on a core, so a small machine runs more of them than it has cores.
sessions_at_once=$((jobs < 4 ? 4 : jobs))

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/dos.cmake" \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DKOLVEX_TESTS=OFF -DKOLVEX_BENCH=OFF >/dev/null
cmake --build "$build"
cmake --build "$build" --target kolvex_files_probe kolvex_runtime_probe
sh tools/dos-build-types-check.sh

cmake --build "$host" --target kolvex_dos_tests
export KOLVEX_DOS_EXE="$build/driver/KOLVEX.EXE"
export KOLVEX_DOS_PROBES="$build/probes"
if [ -z "${KOLVEX_FREEDOS_IMAGE-}" ] && [ -f "$root/../shared/freedos/fd144.img" ]; then
  KOLVEX_FREEDOS_IMAGE="$root/../shared/freedos/fd144.img"
fi
# The tests themselves say what else FreeDOS lacks (qemu, mtools, sfdisk).
if [ -n "${KOLVEX_FREEDOS_IMAGE-}" ] && [ -f "$KOLVEX_FREEDOS_IMAGE" ]; then
  export KOLVEX_FREEDOS_IMAGE
  engines="DOSBox and FreeDOS"
else
  echo "no FreeDOS boot floppy (KOLVEX_FREEDOS_IMAGE): FreeDOS stage left out" >&2
  unset KOLVEX_FREEDOS_IMAGE
  engines="DOSBox"
fi
ctest --test-dir "$host" -L dos --output-on-failure -j"$sessions_at_once"
# The DOS ZIP, and its batch file run as unpacked with this KOLVEX.EXE.
sh tools/dos-package-check.sh build/dos
size=$(wc -c <"$KOLVEX_DOS_EXE")
echo "dos: KOLVEX.EXE ($size bytes) built and tested in $engines"
