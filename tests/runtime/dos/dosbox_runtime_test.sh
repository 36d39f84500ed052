#!/bin/sh
# KOLVEX.EXE's start-up checks, traps and handlers on DOS, run in DOSBox
# (headless) through RPROBE.EXE: the DOS version, a damaged memory block,
# the divide and overflow traps, the C++ library out of memory, DOS's
# Ctrl+C and the BIOS's break vectors, and every vector and DOS's break
# checking given back on each way out, with the errorlevel of each.
#
#   sh tests/runtime/dos/dosbox_runtime_test.sh [DOS build directory]
#
# The DOS build directory (build/dos by default) is configured with the DOS
# toolchain when it is not yet. Ends with status 0 when every case gives
# what it should, 1 otherwise, each failing case named.
set -eu
cd "$(dirname "$0")/../../.."
build=${1:-build/dos}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/dos.cmake \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DKOLVEX_TESTS=OFF -DKOLVEX_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target kolvex_runtime_probe >/dev/null || {
  echo "RPROBE.EXE did not build" >&2
  exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/c"
cp "$build/tests/runtime/dos/RPROBE.EXE" "$scratch/c/"

# case NAME EXPECTED COMMAND: each case writes its output to a file of its
# own, and a file for each of the errorlevels 0, 1, 130 and 255 it reaches.
# (DOSBox makes a redirection's file even where IF does not run the
# command, so the file of a level not reached is there but empty.)
cases="$scratch/cases"
: >"$cases"
printf 'mount c %s\nc:\n' "$scratch/c" >"$scratch/autoexec"
number=0
case_() {
  number=$((number + 1))
  {
    printf '%s\n' "$3 > R$number.TXT"
    for level in 0 1 130 255; do
      printf 'IF ERRORLEVEL %s ECHO %s >E%s_%s.TXT\n' "$level" "$level" "$number" "$level"
    done
  } >>"$scratch/autoexec"
  printf '%s|%s|%s\n' "$number" "$1" "$2" >>"$cases"
}
# R6004, the start-up report of a DOS below 2.10.
case_ "DOS 2.00" "ERROR 154 4|255" 'ver set 2 0
RPROBE V'
case_ "DOS 2.10" "RAN|0" 'ver set 2 10
RPROBE V'
# DOS 1 knows no errorlevel; the batch file sees the one left from before.
case_ "DOS 1" "|0" 'ver set 1 0
RPROBE V'
printf 'ver set 5 0\n' >>"$scratch/autoexec"
case_ "a damaged memory block" "ERROR 152 3|255" 'RPROBE A'
case_ "an orderly end" "TAKEN GIVEN BACK|130" 'RPROBE'
case_ "a divide fault" "TAKEN ERROR 16 11 GIVEN BACK|255" 'RPROBE D'
case_ "an overflow trap" "TAKEN ERROR 16 6 GIVEN BACK|255" 'RPROBE O'
case_ "the library out of memory" "TAKEN ERROR 16 7 GIVEN BACK|255" 'RPROBE M'
case_ "Ctrl+C and the BIOS break" "TAKEN RETURNED GIVEN BACK|130" 'RPROBE C'
printf 'exit\n' >>"$scratch/autoexec"

. tests/dos/headless_dosbox.sh
headless_dosbox "$scratch" "$scratch/autoexec" || exit 1

failed=0
while IFS='|' read -r number name want; do
  output=$(tr -d '\r' <"$scratch/c/R$number.TXT" 2>/dev/null | tr '\n' ' ' | sed 's/ $//' || true)
  level=none
  for reached in 0 1 130 255; do
    [ -s "$scratch/c/E${number}_$reached.TXT" ] && level=$reached
  done
  got="$output|$level"
  if [ "$got" != "$want" ]; then
    echo "FAIL: $name: wanted \"$want\", got \"$got\"" >&2
    failed=1
  fi
done <"$cases"
[ $failed -eq 0 ] && echo "dosbox runtime: every case as expected"
exit $failed
