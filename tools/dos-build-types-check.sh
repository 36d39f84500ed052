#!/bin/sh
# Each DOS build type either builds KOLVEX.EXE or is refused when it is
# configured, with the types that fit named: Release and RelWithDebInfo are
# built here into build/dos-type-<type> (their link resolves every helper
# the code calls and checks that the code fits its segment), MinSizeRel is
# tools/dos-check.sh's own build, and Debug must stop at configure time.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)

configure() {
  cmake -S . -B "$root/build/dos-type-$1" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/dos.cmake" \
    -DCMAKE_BUILD_TYPE="$1" -DKOLVEX_TESTS=OFF -DKOLVEX_BENCH=OFF 2>&1
}

for type in Release RelWithDebInfo; do
  configure "$type" >/dev/null
  cmake --build "$root/build/dos-type-$type" --target kolvex >/dev/null
done
if output=$(configure Debug); then
  echo "dos: a Debug build of KOLVEX.EXE was configured, though its code cannot fit 64 KB" >&2
  exit 1
fi
printf '%s\n' "$output" | tr -s ' \n' '  ' |
  grep -qF 'KOLVEX.EXE built as Debug does not fit its 64 KB code segment; the DOS build types are Release, RelWithDebInfo, MinSizeRel' || {
  printf 'dos: Debug refused, but not for its size:\n%s\n' "$output" >&2
  exit 1
}
echo "dos: KOLVEX.EXE built as Release and RelWithDebInfo; Debug refused at configure time"
