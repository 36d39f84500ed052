#!/bin/sh
# Builds and runs every test: the suite, the Debian package on a scratch
# root, the Windows build under Wine, the DOS build in DOSBox, the whole
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer, the
# arm64 and armhf builds under qemu with their packages, and every fuzz
# target for a bounded time.
set -eu
cd "$(dirname "$0")/.."
KOLVEX_WITH_FUZZ=1 KOLVEX_WITH_ARM=1 KOLVEX_WITH_WINDOWS=1 KOLVEX_WITH_DOS=1 KOLVEX_WITH_LINTIAN=1 \
  sh tools/install-deps.sh
jobs=$(nproc)
# Many tests spend their time waiting (a program's five-second pause, a
# terminal's late answer) rather than computing, so a small machine runs
# more of them at once than it has cores.
tests_at_once=$((jobs < 4 ? 4 : jobs))

# The code is kept to the repository's .clang-format.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

# Every folder includes only the folders below it.
sh tools/check-layers.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release
# The DOS tests check KOLVEX.EXE, the DOS stage's program; they run there.
ctest --test-dir build/release --output-on-failure -j"$tests_at_once" -LE dos
sh tools/package-check.sh build/release

# --- Windows stage: kolvex.exe cross-built with mingw-w64, tested under Wine.
if command -v x86_64-w64-mingw32-g++-posix >/dev/null && [ -x /usr/lib/wine/wine64 ]; then
  sh tools/windows-check.sh
else
  echo "no mingw-w64 or Wine (see tools/install-deps.sh): Windows build left out" >&2
fi
# --- end of the Windows stage.

# --- DOS stage: KOLVEX.EXE cross-built, tested in DOSBox and, where the
# FreeDOS boot floppy ../shared/freedos/fd144.img is (or KOLVEX_FREEDOS_IMAGE
# names one), in FreeDOS under qemu; tools/dos-check.sh decides.
# Only a PC's g++ makes 16-bit code (-m16).
if ! echo 'int x;' | g++ -m16 -x c++ -c -o /dev/null - 2>/dev/null; then
  echo "this g++ makes no 16-bit code (not a PC): DOS build left out" >&2
elif command -v dosbox >/dev/null && command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  sh tools/dos-check.sh
else
  echo "no dosbox, Xvfb or xdotool (see tools/install-deps.sh): DOS build left out" >&2
fi
# --- end of the DOS stage.

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOLVEX_SANITIZE=ON -DKOLVEX_BENCH=OFF
cmake --build build/sanitize
ctest --test-dir build/sanitize --output-on-failure -j"$tests_at_once" -LE dos

# The ARM builds for the Raspberry Pi, each with its suite under qemu user
# emulation and its package. Two tests cannot see under emulation what they
# check: the emulator refuses strict seccomp, and it catches every signal
# itself from its first instruction, so /proc cannot show when the program
# has taken a signal over.
not_under_emulation="^(StatementCheck\.WithNoEventMakesNoSystemCall|Signals/SignalMoment\.LeavesWholeLinesAndTheTerminalAsItWas/.*)$"
arm_targets="aarch64-linux-gnu arm-linux-gnueabihf"
command -v qemu-aarch64 >/dev/null && command -v arm-linux-gnueabihf-g++ >/dev/null || arm_targets=""
[ -n "$arm_targets" ] || echo "no ARM cross tools (see tools/install-deps.sh): ARM builds left out" >&2
for target in $arm_targets; do
  cmake -S . -B "build/$target" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/$target.cmake
  cmake --build "build/$target"
  ctest --test-dir "build/$target" --output-on-failure -j"$tests_at_once" -E "$not_under_emulation"
  sh tools/package-check.sh "build/$target"
done

sh tools/fuzz.sh
